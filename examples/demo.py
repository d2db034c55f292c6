"""The demo scene: a generated terrain under the window's camera.

With a display it runs until the window is closed (Escape or the window's
close button); headless (the offscreen video driver) it runs a bounded number
of simulation steps. Either way it prints frame statistics at the end.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import zirvengine as z  # noqa: E402
from demo_units import add_units  # noqa: E402
from terrain import aim_camera, make_terrain  # noqa: E402

SDL_QUIT = 0x100
SDL_KEYDOWN = 0x300
SDLK_ESCAPE = 27


class Quit(z.EventListener_):
    """Closes the window on SDL's quit request or on Escape."""

    def handleEvent_(self, window, event):
        raw = memoryview(event)
        kind = int.from_bytes(raw[0:4], sys.byteorder)
        key = int.from_bytes(raw[20:24], sys.byteorder, signed=True)
        if kind == SDL_QUIT or (kind == SDL_KEYDOWN and key == SDLK_ESCAPE):
            window.close()
            return True
        return False


class Stats:
    """Counts frames and steps through two every-pass timers."""

    def __init__(self, timers):
        self.frames = self.steps = 0
        timers.addAbsoluteTimer(self.frame, 0.0, True)
        timers.addTimer(self.step, 0.0, True)

    def frame(self):
        self.frames += 1

    def step(self):
        self.steps += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--steps", type=int, default=None,
                        help="simulation steps to run (default: until closed; 300 when headless)")
    parser.add_argument("--size", type=int, nargs=2, default=(1024, 768), metavar=("W", "H"))
    parser.add_argument("--cells", type=int, default=96, help="terrain cells along each side")
    args = parser.parse_args()
    headless = os.environ.get("SDL_VIDEODRIVER") == "offscreen"
    steps = args.steps if args.steps is not None else (300 if headless else -1)

    ctx = z.Context()
    window = z.Window_(z.iVec2(*args.size))
    terrain = make_terrain(window, cells=args.cells)
    aim_camera(window.camera, terrain)
    walkers = add_units(window, terrain)
    events = window.create(z.EventManager_)
    events.create(Quit)
    stats = Stats(window.create(z.TimerManager))

    start = time.perf_counter()
    window.run(steps)
    seconds = time.perf_counter() - start
    print(f"{stats.frames} frames in {seconds:.2f} s ({stats.frames / max(seconds, 1e-9):.1f} frames/s), "
          f"{stats.steps} simulation steps ({window.simulationTime / 1000:.2f} s simulated), "
          f"last frame {window.frameTime} ms")
    walkers.report()
    del window
    del ctx
    return 0


if __name__ == "__main__":
    sys.exit(main())
