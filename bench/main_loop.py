"""Main-loop overhead against a bare SDL + OpenGL loop of the same window size.

Prints, each measured in this run:
  - milliseconds per frame of the engine's empty scene and of the bare C++ loop,
  - microseconds per simulation step with 100 no-op Python components.
Run: ./scripts/bench main_loop  (or with PYTHONPATH set to build/python)
"""
import os
import subprocess
import sys
import time

import zirvengine as z
import zirvprobe

W, H, FRAMES = 1024, 768, 300


def bare_ms_per_frame(build_dir):
    out = subprocess.run([os.path.join(build_dir, "bench_bare_loop"), str(W), str(H), str(FRAMES)],
                         capture_output=True, text=True, check=True)
    return float(out.stdout.strip())


class NoOp(zirvprobe.Probe):
    def updateSimulation(self, ms):
        pass


def main():
    build_dir = os.environ.get("ZIRV_BUILD_DIR") or os.path.dirname(os.path.dirname(z.__file__))
    bare = bare_ms_per_frame(build_dir)

    ctx = z.Context()
    window = z.Window_(z.iVec2(W, H))
    counter = window.create(zirvprobe.FrameCounter, FRAMES)
    start = time.perf_counter()
    window.run()
    engine = (time.perf_counter() - start) * 1000 / counter.frames
    print(f"empty scene {W}x{H}: engine {engine:.3f} ms/frame, bare loop {bare:.3f} ms/frame, "
          f"ratio {engine / bare:.2f}")

    window = z.Window_(z.iVec2(W, H))
    window.simulationStepTime = 1
    window.simulationSpeedFactor = 50
    window.minFPSForAcceleratedSim = 0
    for _ in range(100):
        window.create(NoOp)
    counter = window.create(zirvprobe.FrameCounter, 60)
    start = time.perf_counter()
    window.run()
    elapsed = time.perf_counter() - start
    per_step = elapsed * 1e6 / max(counter.steps, 1)
    frame_part = counter.frames * engine * 1000
    print(f"100 no-op Python components: {counter.steps} steps in {counter.frames} frames, "
          f"{per_step:.1f} us/step ({(elapsed * 1e6 - frame_part) / max(counter.steps, 1):.1f} us/step "
          f"after the empty frames), {per_step * 1000 / (bare * 1e6) * 1000:.3f} of a bare frame per step")
    del window
    del ctx


if __name__ == "__main__":
    sys.exit(main())
