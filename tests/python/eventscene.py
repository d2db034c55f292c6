"""Child-side helpers for event tests: raw SDL events, a per-frame script
component and a recording listener.

A scene is a Window with, in this order, a `Script` probe (its per-frame hook
runs first and may set the fake clock and mouse and push events) and an
EventManager_ whose listeners record what reaches them, frame by frame.
"""
import ctypes
import struct

import zirvengine as z
import zirvprobe

sdl = ctypes.CDLL("libSDL2-2.0.so.0")
sdl.SDL_PushEvent.argtypes = [ctypes.c_char_p]

MOTION, DOWN, UP = 0x400, 0x401, 0x402
LEFT, MIDDLE, RIGHT = 1, 2, 3
LMASK, RMASK = 1, 4

NAMES = {MOTION: "MOTION", DOWN: "DOWN", UP: "UP"}
for _name in ("CLICK", "LONG_CLICK_BEGIN", "LONG_CLICK_MOTION", "LONG_CLICK_END",
              "DRAG_BEGIN", "DRAG_MOTION", "DRAG_END"):
    NAMES[getattr(z, "EVENT_" + _name)] = _name


def button_event(type_, x, y, button=LEFT):
    data = bytearray(56)
    struct.pack_into("<IIIIBBBxii", data, 0, type_, 0, 1, 0, button, 1 if type_ == DOWN else 0, 1, x, y)
    return bytes(data)


def motion_event(x, y, xrel=0, yrel=0, state=0):
    data = bytearray(56)
    struct.pack_into("<IIIIIiiii", data, 0, MOTION, 0, 1, 0, state, x, y, xrel, yrel)
    return bytes(data)


def push(data):
    assert sdl.SDL_PushEvent(data) == 1


def down(x, y, button=LEFT):
    push(button_event(DOWN, x, y, button))


def up(x, y, button=LEFT):
    push(button_event(UP, x, y, button))


def move(x, y, xrel=0, yrel=0):
    push(motion_event(x, y, xrel, yrel))


def describe(event):
    """(name, x, y, xrel, yrel) of a received SDL_Event."""
    type_, = struct.unpack_from("<I", memoryview(event), 0)
    x, y, xrel, yrel = struct.unpack_from("<iiii", memoryview(event), 20)
    return NAMES.get(type_, hex(type_)), x, y, xrel, yrel


class Script(zirvprobe.Probe):
    """Runs frames[i]() in the per-frame hook of frame i (from 1), then closes."""

    def __init__(self, window, frames):
        zirvprobe.Probe.__init__(self, window)
        self.frames = frames
        self.frame = 0

    def update(self, frame_time, camera):
        self.frame += 1
        if self.frame <= len(self.frames):
            step = self.frames[self.frame - 1]
            if step:
                step()
        else:
            self.window.close()


class Recorder(z.EventListener_):
    """Logs (frame, name, x, y, xrel, yrel) of mouse and gesture events (others,
    such as the window's own, pass unlogged); consumes per `answer`."""

    def __init__(self, manager, log, script, name="", answer=None):
        z.EventListener_.__init__(self, manager)
        self.log, self.script, self.name, self.answer = log, script, name, answer

    def handleEvent_(self, window, event):
        entry = (self.script.frame,) + describe(event)
        if entry[1].startswith("0x"):
            return None
        self.log.append((self.name,) + entry if self.name else entry)
        return self.answer(entry) if callable(self.answer) else self.answer


def scene(frames, manager_class=None, size=(320, 240)):
    """A context, a window, the script and an event manager (in this order)."""
    context = z.Context()
    window = z.Window_(z.iVec2(*size))
    script = window.create(Script, frames)
    manager = window.create(manager_class or z.EventManager_)
    return context, window, script, manager
