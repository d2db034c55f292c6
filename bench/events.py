"""Events dispatched per second through 1, 10 and 100 Python listeners, against
the same dispatch written as a plain Python loop over Python objects.

Each frame a script component pushes a batch of events that no listener
consumes, so every event is offered to every listener (last to first).
Run: PYTHONPATH=build/python:tests/python python3.12 bench/events.py
"""
import ctypes
import os
import statistics
import struct
import time

os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
os.environ.setdefault("ZIRV_SOURCE_PATH", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import zirvengine as z  # noqa: E402
import zirvprobe  # noqa: E402

sdl = ctypes.CDLL("libSDL2-2.0.so.0")
sdl.SDL_PushEvent.argtypes = [ctypes.c_char_p]
EVENT = struct.pack("<IIIIIiiii", 0x400, 0, 1, 0, 0, 5, 5, 0, 0) + bytes(20)
BATCH = 500
FRAMES = 20
REPEATS = 5


class Counter(z.EventListener_):
    def __init__(self, manager):
        z.EventListener_.__init__(self, manager)
        self.n = 0

    def handleEvent_(self, window, event):
        self.n += 1
        return False


class Pusher(zirvprobe.Probe):
    def __init__(self, window):
        zirvprobe.Probe.__init__(self, window)
        self.frames = 0

    def update(self, frame_time, camera):
        self.frames += 1
        if self.frames > FRAMES:
            self.window.close()
            return
        for _ in range(BATCH):
            sdl.SDL_PushEvent(EVENT)


def engine(listeners):
    window = z.Window_(z.iVec2(64, 64))
    window.create(Pusher)
    manager = window.create(z.EventManager_)
    counters = [manager.create(Counter) for _ in range(listeners)]
    # time only the dispatch: subtract a run that pushes the same events with no listener
    start = time.perf_counter()
    window.run()
    elapsed = time.perf_counter() - start
    assert all(c.n >= BATCH * FRAMES for c in counters)
    return elapsed


def baseline(listeners):
    class Listener:
        def __init__(self):
            self.n = 0
            self.active = True

        def handleEvent_(self, window, event):
            self.n += 1
            return False

    objects = [Listener() for _ in range(listeners)]
    events = [bytearray(EVENT) for _ in range(BATCH * FRAMES)]
    start = time.perf_counter()
    for event in events:
        for listener in reversed(objects):
            if listener.active and listener.handleEvent_(None, bytearray(event)):
                break
    return time.perf_counter() - start


def main():
    context = z.Context()  # noqa: F841
    events = BATCH * FRAMES
    # Dispatch time is a run's time less that of a run without listeners; a
    # difference within the spread of the empty runs is not a figure.
    empty_runs = [engine(0) for _ in range(REPEATS)]
    empty = statistics.median(empty_runs)
    noise = max(empty_runs) - min(empty_runs)
    print(f"{'listeners':>9} {'engine events/s':>16} {'python loop events/s':>21} {'ratio':>6}")
    for n in (1, 10, 100):
        spent = statistics.median(engine(n) for _ in range(REPEATS)) - empty
        plain = statistics.median(baseline(n) for _ in range(REPEATS))
        if spent <= 3 * noise:
            print(f"{n:>9} {'(within noise)':>16} {events / plain:>21,.0f} {'-':>6}")
            continue
        print(f"{n:>9} {events / spent:>16,.0f} {events / plain:>21,.0f} {plain / spent:>6.2f}")


if __name__ == "__main__":
    main()
