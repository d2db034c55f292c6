"""Cost of the engine's calls into Python, each against a plain Python call of
the same function in the same run:

  - a listener's handleEvent_, per event offered to it;
  - an event manager's Python _processEvent, per event;
  - a Python callable bound to a Delegate, per callable and broadcast (100
    callables bound, one broadcast from Python), and a whole broadcast of one
    callable from Python;
  - a timer callback, per firing (timers of period 0 fire once per frame).

Each engine figure is a window run with the callbacks less the same run
without them, divided by the number of calls; medians of repeats.
Run: ./scripts/bench callbacks (or PYTHONPATH=build/python:tests/python).
"""
import ctypes
import os
import statistics
import time

os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
os.environ.setdefault("ZIRV_SOURCE_PATH", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import zirvengine as z  # noqa: E402
import zirvprobe  # noqa: E402

REPEATS = 7
FRAMES = 20
EVENTS = 20000  # per frame
TIMER_FRAMES = 40
TIMERS = 20000
CALLABLES = 100
BROADCASTS = 2000

sdl = ctypes.CDLL("libSDL2-2.0.so.0")
SDL_ADDEVENT = 0
# A user event (type 0x8000): nothing in the engine reacts to it.
EVENT = (ctypes.c_uint8 * 56)(*([0, 0x80, 0, 0] + [0] * 52))
BATCH = (ctypes.c_uint8 * (56 * EVENTS)).from_buffer_copy(bytes(EVENT) * EVENTS)
sdl.SDL_PeepEvents.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_uint32, ctypes.c_uint32]
sdl.SDL_LogSetAllPriority(4)  # warnings and worse: no log line per window


class Pusher(zirvprobe.Probe):
    """Queues a batch of events each frame and closes the window after FRAMES."""

    def __init__(self, window):
        zirvprobe.Probe.__init__(self, window)
        self.frames = 0

    def update(self, frame_time, camera):
        self.frames += 1
        if self.frames > FRAMES:
            self.window.close()
            return
        assert sdl.SDL_PeepEvents(BATCH, EVENTS, SDL_ADDEVENT, 0, 0) == EVENTS


class Listener(z.EventListener_):
    def __init__(self, manager):
        z.EventListener_.__init__(self, manager)
        self.seen = None

    def handleEvent_(self, window, event):
        if self.seen is None:
            self.seen = event
        return False


class Manager(z.EventManager_):
    seen = None

    def _processEvent(self, window, event):
        if self.seen is None:
            self.seen = event
        return False


def timed_run(window):
    start = time.perf_counter()
    window.run()
    return time.perf_counter() - start


def event_run(manager_class, listeners):
    window = z.Window_(z.iVec2(64, 64))
    window.create(Pusher)
    manager = window.create(manager_class)
    made = [manager.create(Listener) for _ in range(listeners)]
    spent = timed_run(window)
    return spent, window, manager, made


def plain_calls(function, args, n):
    start = time.perf_counter()
    for _ in range(n):
        function(*args)
    return time.perf_counter() - start


def plain_method_calls(obj, window, event, n):
    start = time.perf_counter()
    for _ in range(n):
        obj.handleEvent_(window, event)
    return time.perf_counter() - start


def plain_process_calls(obj, window, event, n):
    start = time.perf_counter()
    for _ in range(n):
        obj._processEvent(window, event)
    return time.perf_counter() - start


def empty_calls(n):
    start = time.perf_counter()
    for _ in range(n):
        pass
    return time.perf_counter() - start


def listener_figures():
    calls = FRAMES * EVENTS
    engine, plain = [], []
    for _ in range(REPEATS):
        base = event_run(z.EventManager_, 0)[0]
        spent, window, manager, (listener,) = event_run(z.EventManager_, 1)
        engine.append((spent - base) / calls)
        plain.append((plain_method_calls(listener, window, listener.seen, calls) - empty_calls(calls)) / calls)
    return engine, plain


def manager_figures():
    calls = FRAMES * EVENTS
    engine, plain = [], []
    for _ in range(REPEATS):
        base = event_run(z.EventManager_, 0)[0]
        spent, window, manager, _ = event_run(Manager, 0)
        engine.append((spent - base) / calls)
        plain.append((plain_process_calls(manager, window, manager.seen, calls) - empty_calls(calls)) / calls)
    return engine, plain


def delegate_figures():
    count = [0]

    def callback(value):
        count[0] += 1

    many, one = z.Delegate(), z.Delegate()
    for _ in range(CALLABLES):
        many.bind(callback)
    one.bind(callback)
    per_callable, whole, plain = [], [], []
    for _ in range(REPEATS):
        start = time.perf_counter()
        for _ in range(BROADCASTS):
            many.broadcast(1)
        per_callable.append((time.perf_counter() - start) / (BROADCASTS * CALLABLES))
        start = time.perf_counter()
        for _ in range(BROADCASTS):
            one.broadcast(1)
        whole.append((time.perf_counter() - start - empty_calls(BROADCASTS)) / BROADCASTS)
        plain.append((plain_calls(callback, (1,), BROADCASTS) - empty_calls(BROADCASTS)) / BROADCASTS)
    return per_callable, whole, plain


def timer_run(timers, callback):
    window = z.Window_(z.iVec2(64, 64))
    window.create(zirvprobe.FrameCounter, TIMER_FRAMES)
    manager = window.create(z.TimerManager)
    for _ in range(timers):
        manager.addAbsoluteTimer(callback, 0.0, True)
    return timed_run(window)


def timer_figures():
    count = [0]

    def callback():
        count[0] += 1

    engine, plain = [], []
    for _ in range(REPEATS):
        base = timer_run(0, callback)
        count[0] = 0
        spent = timer_run(TIMERS, callback)
        calls = count[0]
        assert calls >= TIMER_FRAMES * TIMERS, calls
        engine.append((spent - base) / calls)
        plain.append((plain_calls(callback, (), calls) - empty_calls(calls)) / calls)
    return engine, plain


def row(name, engine, plain):
    """A median that does not clear the runs' noise shows as "-"."""
    e, p = statistics.median(engine) * 1e9, statistics.median(plain) * 1e9
    shown = [f"{x:>10.1f}" if x > 0 else f"{'-':>10}" for x in (e, p)]
    ratio = f"{e / p:>7.2f}" if e > 0 and p > 0 else f"{'-':>7}"
    print(f"{name:<44}{shown[0]}{shown[1]}{ratio}")


def main():
    context = z.Context()  # noqa: F841
    event_run(z.EventManager_, 1)  # warm-up: first window, first frames
    print(f"medians of {REPEATS} repeats; engine ns per call, plain Python call ns, engine / plain")
    print(f"{'call':<44}{'engine':>10}{'plain':>10}{'ratio':>7}")
    row("listener handleEvent_, per event", *listener_figures())
    row("EventManager_ _processEvent, per event", *manager_figures())
    per_callable, whole, plain = delegate_figures()
    row(f"Delegate callable, per callable ({CALLABLES} bound)", per_callable, plain)
    row("Delegate.broadcast from Python, 1 callable", whole, plain)
    row("timer callback, per firing", *timer_figures())


if __name__ == "__main__":
    main()
