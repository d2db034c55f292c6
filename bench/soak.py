"""Soak: resident memory and frame time over a long run whose work keeps its shape.

Windows are made and dropped one after another, each living ROUND seconds with
a 64 x 64 terrain, an event manager with a listener and a timer manager. While
a window runs, every second brings 10 height edits and 10 colour edits (each
vertex goes back to its own base height plus a small offset, so the terrain
never roughens), 10 pushed events, timers that come and go (one-shot and
self-cancelling looping ones), and every 5 s the window changes its size.

After the warm-up it prints the slope of resident memory and of the live C heap
(KB per minute, least squares over 5 s samples, with its standard error) and the frame time of the
first and the last minute (medians of the 5 s samples of each), with their ratio.
Goals: under 50 KB a minute; the last minute within 5 % of the first. The CPU
time per frame is printed too: on a shared machine the wall time follows the
other processes' load, the CPU time much less. Each window made costs the
platform's GL dispatch a few KB for good (see the notes), so windows come once
a minute.

Run: ./scripts/bench soak [MINUTES] (default 3; the goal is for 10)
"""
import ctypes
import gc
import math
import os
import random
import statistics
import struct
import sys
import time

os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
os.environ.setdefault("ZIRV_SOURCE_PATH", os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# One rasteriser thread: frame time then depends less on the machine's other load.
os.environ.setdefault("LP_NUM_THREADS", "1")

import zirvengine as z  # noqa: E402
import zirvprobe  # noqa: E402

N = 64
ROUND = 60.0            # seconds a window lives
SAMPLE = 5.0            # seconds between memory samples
WARM_UP = 60.0          # seconds before measuring, at least (a fifth of the run)
SIZES = [(320, 240), (400, 300)]

sdl = ctypes.CDLL("libSDL2-2.0.so.0")
sdl.SDL_PushEvent.argtypes = [ctypes.c_char_p]
sdl.SDL_RegisterEvents.restype = ctypes.c_uint32
USER_EVENT = sdl.SDL_RegisterEvents(1)


def rss_kb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


class MallInfo2(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in
                ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks", "uordblks", "fordblks",
                 "keepcost")]


libc = ctypes.CDLL(None)
libc.mallinfo2.restype = MallInfo2


def live_heap_kb():
    """Bytes the process's C heap has handed out and not taken back (all arenas,
    mapped blocks included): what grows with a leak, unlike the resident size,
    which also holds the freed memory the allocator is told to keep (core/heap.h)."""
    info = libc.mallinfo2()
    return (info.uordblks + info.hblkhd) // 1024


def base_height(x, y):
    return 3.0 * math.sin(x / 6.0) * math.cos(y / 6.0)


BASE = [base_height(x, y) for x in range(N + 1) for y in range(N + 1)]
COLOURS = [z.Color(90, 140, 60, 255), z.Color(120, 110, 80, 255), z.Color(200, 200, 210, 255)]


class Counter(z.EventListener_):
    def __init__(self, manager):
        z.EventListener_.__init__(self, manager)
        self.events = 0

    def handleEvent_(self, window, event):
        if int.from_bytes(memoryview(event)[0:4], "little") == USER_EVENT:
            self.events += 1
            return True
        return False


class FrameClock(zirvprobe.Probe):
    """Collects the wall time of each frame of its window into `frames`."""

    def __init__(self, window, frames):
        zirvprobe.Probe.__init__(self, window)
        self.frames = frames
        self.last = None

    def update(self, ms, camera):
        now = time.perf_counter()
        if self.last is not None:
            self.frames.append(now - self.last)
        self.last = now


class Soak:
    def __init__(self, seconds):
        self.seconds = seconds
        self.rng = random.Random(1)
        self.frames = []          # seconds of each frame since the last sample
        self.samples = []         # (time, resident KB, median frame seconds, frames, CPU seconds per frame, live heap KB)
        self.frame_count = 0
        self.windows = 0
        self.events = 0
        self.timer_calls = 0

    def run(self):
        ctx = z.Context()
        self.start = time.perf_counter()
        self.next_sample = self.start
        self.cpu = time.process_time()
        while time.perf_counter() - self.start < self.seconds:
            self.round()
            gc.collect()
        del ctx

    def sample(self):
        # Only aggregates are kept, so the soak's own records do not grow.
        now = time.perf_counter()
        if now >= self.next_sample:
            median = statistics.median(self.frames) if self.frames else float("nan")
            cpu = time.process_time()
            per_frame = (cpu - self.cpu) / len(self.frames) if self.frames else float("nan")
            self.cpu = cpu
            self.samples.append((now - self.start, rss_kb(), median, len(self.frames), per_frame, live_heap_kb()))
            self.frame_count += len(self.frames)
            self.frames.clear()
            self.next_sample += SAMPLE

    def round(self):
        w = z.Window_(z.iVec2(*SIZES[self.windows % 2]))
        self.windows += 1
        hm = w.create(z.Heightmap, z.iVec2(N, N), BASE)
        cam = w.camera
        cam.targetPosition = z.Vec3(-16, -16, 40)
        cam.targetDirection = z.Vec3(48, 48, -40)
        listener = w.create(z.EventManager_).create(Counter)
        timers = w.create(z.TimerManager)
        w.create(FrameClock, self.frames)
        self.frames.clear()  # the gap between windows is no frame
        rng = self.rng
        ends = time.perf_counter() + ROUND
        state = dict(resizes=0)

        def edit():
            x, y = rng.randrange(N + 1), rng.randrange(N + 1)
            hm.setHeight(z.iVec2(x, y), BASE[x * (N + 1) + y] + rng.uniform(-0.3, 0.3))
            hm.setColor(z.iVec2(rng.randrange(N + 1), rng.randrange(N + 1)), rng.choice(COLOURS))
            sdl.SDL_PushEvent(struct.pack("<II", USER_EVENT, 0) + bytes(48))

        def counted():
            self.timer_calls += 1

        def every_second():
            timers.addTimer(counted, rng.uniform(0.05, 1.5), False)
            calls = [0]

            def looping():
                calls[0] += 1
                counted()
                if calls[0] == 4:
                    timer.cancel()
            timer = timers.addTimer(looping, 0.25, True)

        def wall_clock():
            self.sample()
            now = time.perf_counter()
            if now >= ends or now - self.start >= self.seconds:
                w.close()
            elif now >= ends - ROUND + SAMPLE * (state["resizes"] + 1):
                state["resizes"] += 1
                w.windowSize = z.iVec2(*SIZES[(self.windows + state["resizes"]) % 2])

        timers.addTimer(edit, 0.1, True)
        timers.addTimer(every_second, 1.0, True)
        timers.addAbsoluteTimer(wall_clock, 0.25, True)
        w.run()
        self.events += listener.events


def slope(points):
    """Least-squares slope of (x, y) points and its standard error."""
    n = len(points)
    mx = sum(p[0] for p in points) / n
    my = sum(p[1] for p in points) / n
    sxx = sum((p[0] - mx) ** 2 for p in points)
    b = sum((p[0] - mx) * (p[1] - my) for p in points) / sxx
    residual = sum((p[1] - my - b * (p[0] - mx)) ** 2 for p in points)
    error = math.sqrt(residual / (n - 2) / sxx) if n > 2 else float("nan")
    return b, error


def main():
    minutes = float(sys.argv[1]) if len(sys.argv) > 1 else 3.0
    warm_up = max(WARM_UP, minutes * 60 / 5) if minutes >= 5 else min(WARM_UP, minutes * 60 / 3)
    soak = Soak(minutes * 60)
    soak.run()

    measured = [s for s in soak.samples if s[0] >= warm_up and s[3] > 0]
    end = measured[-1][0]
    window = min(60.0, (end - warm_up) / 2)
    first = [s[2] for s in measured if s[0] < warm_up + window]
    last = [s[2] for s in measured if s[0] > end - window]
    kb_per_min, error = slope([(s[0] / 60, s[1]) for s in measured])
    heap_per_min, heap_error = slope([(s[0] / 60, s[5]) for s in measured])
    first_ms = statistics.median(first) * 1000
    last_ms = statistics.median(last) * 1000
    first_cpu = statistics.median([s[4] for s in measured if s[0] < warm_up + window]) * 1000
    last_cpu = statistics.median([s[4] for s in measured if s[0] > end - window]) * 1000
    frame_slope, frame_error = slope([(s[0] / 60, s[2] * 1000) for s in measured])

    print(f"soak of {end / 60:.1f} min: {soak.windows} windows, {soak.frame_count} frames, "
          f"{soak.events} events, {soak.timer_calls} timer calls; measured after {warm_up / 60:.1f} min")
    print(f"resident memory: {measured[0][1] / 1024:.1f} MB to {measured[-1][1] / 1024:.1f} MB, "
          f"slope {kb_per_min:.1f} ± {error:.1f} KB/min (goal under 50)")
    print(f"live C heap: {measured[0][5] / 1024:.1f} MB to {measured[-1][5] / 1024:.1f} MB, "
          f"slope {heap_per_min:.1f} ± {heap_error:.1f} KB/min (goal under 50)")
    print(f"frame time: first {window / 60:.1f} min {first_ms:.3f} ms, last {last_ms:.3f} ms (medians), "
          f"ratio last/first {last_ms / first_ms:.3f} (goal 0.95 to 1.05); "
          f"slope {frame_slope * 1000:.1f} ± {frame_error * 1000:.1f} us/min")
    print(f"CPU time per frame (all threads, less sensitive to the machine's other load): first {first_cpu:.3f} ms, "
          f"last {last_cpu:.3f} ms, ratio {last_cpu / first_cpu:.3f}")


if __name__ == "__main__":
    sys.exit(main())
