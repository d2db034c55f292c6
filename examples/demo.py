"""The demo scene: a generated terrain under an orbiting camera.

With a display it runs until the window is closed (Escape or the window's
close button); headless (the offscreen video driver) it runs a bounded number
of simulation steps. Either way it prints frame statistics at the end.

Controls: arrow keys or WASD move the camera, the mouse wheel zooms, the right
mouse button held turns it, Escape quits.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import zirvengine as z  # noqa: E402
from camera import orbit_camera  # noqa: E402
from common import CloseOnEscape, arguments  # noqa: E402
from terrain import make_terrain  # noqa: E402
from demo_ui import add_overlay  # noqa: E402
from demo_ui_extras import add_ui_extras  # noqa: E402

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
    parser.add_argument("--size", type=int, nargs=2, default=(1024, 768), metavar=("W", "H"))
    parser.add_argument("--cells", type=int, default=96, help="terrain cells along each side")
    args = arguments(__doc__, parser=parser)

    ctx = z.Context()
    window = z.Window_(z.iVec2(*args.size))
    terrain = make_terrain(window, cells=args.cells)
    events = window.create(z.EventManager_)
    events.create(CloseOnEscape)
    ui = add_overlay(window)
    timers = window.create(z.TimerManager)
    orbit_camera(window, terrain, events, timers)
    stats = Stats(timers)
    add_ui_extras(window, ui, timers)

    start = time.perf_counter()
    window.run(args.steps)
    seconds = time.perf_counter() - start
    print(f"{stats.frames} frames in {seconds:.2f} s ({stats.frames / max(seconds, 1e-9):.1f} frames/s), "
          f"{stats.steps} simulation steps ({window.simulationTime / 1000:.2f} s simulated), "
          f"last frame {window.frameTime} ms")
    ui.delete()
    window.getElements()
    del ui, window
    del ctx
    return 0


if __name__ == "__main__":
    sys.exit(main())
