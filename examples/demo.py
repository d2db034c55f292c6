"""The demo scene: a generated terrain under an orbiting camera.

With a display it runs until the window is closed (Escape or the window's
close button); headless (the offscreen video driver) it runs a bounded number
of simulation steps. Either way it prints frame statistics at the end.

Controls: arrow keys or WASD move the camera, the mouse wheel zooms, the right
mouse button held turns it, E toggles terrain editing (see demo_editor.py),
Escape quits. Outside editing, a left click selects a walker, a left drag
selects those in the rectangle, a right click sends the selection there, and
Space brings the camera back to it.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import zirvengine as z  # noqa: E402
from camera import orbit_camera  # noqa: E402
from common import CloseOnEscape, arguments  # noqa: E402
from demo_editor import terrain_editor  # noqa: E402
from demo_units import add_units  # noqa: E402
from demo_selection import add_selection  # noqa: E402
from terrain import make_terrain  # noqa: E402
from demo_ui import add_overlay  # noqa: E402
from demo_ui_extras import add_ui_extras  # noqa: E402


class Stats:
    """Counts frames and steps through two every-pass timers."""

    def __init__(self, window, timers):
        self.window = window
        self.frames = self.steps = 0
        self.frame_ms = []
        timers.addAbsoluteTimer(self.frame, 0.0, True)
        timers.addTimer(self.step, 0.0, True)

    def frame(self):
        self.frames += 1
        self.frame_ms.append(self.window.frameTime)

    def frame_times(self):
        """Median and slowest frame time (ms) after the first frame."""
        times = sorted(self.frame_ms[1:]) or [0]
        return times[len(times) // 2], times[-1]

    def step(self):
        self.steps += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--size", type=int, nargs=2, default=(1024, 768), metavar=("W", "H"))
    parser.add_argument("--cells", type=int, default=96, help="terrain cells along each side")
    parser.add_argument("--show-selection", action="store_true",
                        help="start with a rectangle selection in progress (for screenshots)")
    args = arguments(__doc__, parser=parser)

    ctx = z.Context()
    window = z.Window_(z.iVec2(*args.size))
    terrain = make_terrain(window, cells=args.cells)
    walkers = add_units(window, terrain)
    events = window.create(z.EventManager_)
    events.create(CloseOnEscape)
    ui = add_overlay(window)
    timers = window.create(z.TimerManager)
    camera = orbit_camera(window, terrain, events, timers)
    editor = terrain_editor(window, terrain, events)
    add_selection(window, walkers, camera, events, timers, editor=editor, show=args.show_selection)
    stats = Stats(window, timers)
    add_ui_extras(window, ui, timers)

    start = time.perf_counter()
    window.run(args.steps)
    seconds = time.perf_counter() - start
    print(f"{stats.frames} frames in {seconds:.2f} s ({stats.frames / max(seconds, 1e-9):.1f} frames/s), "
          f"{stats.steps} simulation steps ({window.simulationTime / 1000:.2f} s simulated), "
          "frame time median {} ms, slowest {} ms".format(*stats.frame_times()))
    walkers.report()
    ui.delete()
    window.getElements()
    del ui, window
    del ctx
    return 0


if __name__ == "__main__":
    sys.exit(main())
