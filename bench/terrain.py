"""Terrain frames against a bare SDL + OpenGL program drawing the same mesh.

For 256^2, 512^2 and 1024^2 cells, in one run: the median frame (the median
over five interleaved runs of each side) of the engine's main loop with one
Heightmap and of bench_bare_terrain (the same mesh layout,
shaders, index buffer, scene frame buffer and window pass), their ratio, and
the minor page faults per steady frame (flat when a frame allocates nothing in
proportion to the terrain). The bare program runs twice: with the allocator's
defaults and with the heap setting the engine makes (core/heap.h).
Run: ./scripts/bench terrain  (SDL_VIDEODRIVER=x11 under Xvfb works too)
"""
import math
import os
import resource
import subprocess
import sys
import time

import zirvengine as z
import zirvprobe

W, H, FRAMES, WARMUP, REPEATS = 1024, 768, 30, 8, 5
SIZES = (256, 512, 1024)
GOAL = 1.2


def hills(n):
    return [3.0 * math.sin(x * 0.11) * math.cos(y * 0.07) for x in range(n + 1) for y in range(n + 1)]


def view(n):
    """Eye, direction and up of an oblique view over the middle of the terrain."""
    eye = (n / 2, n / 2 - 150.0, 120.0)
    d = (0.0, 150.0, -120.0)
    length = math.sqrt(sum(c * c for c in d))
    return eye, tuple(c / length for c in d), (0.0, 0.0, 1.0)


def median(values):
    s = sorted(values)
    return s[len(s) // 2]


class Recorder(zirvprobe.Probe):
    """Frame start times and fault counts; closes the window after its frames."""

    def __init__(self, window, frames):
        super().__init__(window)
        self.frames = frames
        self.times = []
        self.faults = []

    def update(self, ms, camera):
        self.times.append(time.perf_counter())
        self.faults.append(resource.getrusage(resource.RUSAGE_SELF).ru_minflt)
        if len(self.times) > self.frames + WARMUP:
            self.window.close()


def engine_frame(n):
    window = z.Window_(z.iVec2(W, H))
    window.create(z.Heightmap, z.iVec2(n), hills(n))
    eye, direction, up = view(n)
    camera = window.camera
    camera.targetPosition = z.Vec3(*eye)
    camera.targetDirection = z.Vec3(*direction)
    camera.targetUpVector = z.Vec3(*up)
    recorder = window.create(Recorder, FRAMES)
    window.run()
    t, f = recorder.times[WARMUP:], recorder.faults[WARMUP:]
    ms = median([(b - a) * 1000 for a, b in zip(t, t[1:])])
    return ms, (f[-1] - f[0]) / (len(f) - 1)


def bare_frame(build_dir, n, retain):
    eye, direction, up = view(n)
    args = [os.path.join(build_dir, "bench_bare_terrain"), os.environ.get("ZIRV_SOURCE_PATH", ".") + "/shaders",
            str(W), str(H), str(n), str(FRAMES), str(int(retain))] + [repr(c) for c in eye + direction + up]
    out = subprocess.run(args, capture_output=True, text=True, check=True)
    ms, faults = out.stdout.split()
    return float(ms), float(faults)


def main():
    build_dir = os.environ.get("ZIRV_BUILD_DIR") or os.path.dirname(os.path.dirname(z.__file__))
    ctx = z.Context()
    rows = []
    for n in SIZES:
        # Interleaved repeats; the median of each side's medians.
        runs = [(bare_frame(build_dir, n, False), bare_frame(build_dir, n, True), engine_frame(n))
                for _ in range(REPEATS)]
        (plain_ms, plain_faults), (bare_ms, bare_faults), (ms, faults) = (
            (median([r[k][0] for r in runs]), median([r[k][1] for r in runs])) for k in range(3))
        rows.append((n, ms, bare_ms, faults))
        print(f"{n}^2 cells: engine {ms:.2f} ms/frame, bare {bare_ms:.2f} ms/frame, ratio {ms / bare_ms:.3f} "
              f"(goal <= {GOAL}); bare with the allocator's defaults {plain_ms:.2f} ms/frame, "
              f"ratio {ms / plain_ms:.3f}; minor faults/frame: engine {faults:.1f}, bare {bare_faults:.1f}, "
              f"bare with defaults {plain_faults:.1f}", flush=True)
    worst = max(r[1] / r[2] for r in rows)
    print(f"worst ratio {worst:.3f} (goal <= {GOAL}); engine minor faults/frame "
          + ", ".join(f"{r[0]}^2 {r[3]:.1f}" for r in rows))
    del ctx


if __name__ == "__main__":
    sys.exit(main())
