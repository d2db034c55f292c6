"""The demo scene: a window with the engine's loop running.

With a display it runs until the window is closed; headless (the offscreen
video driver) it runs a bounded number of simulation steps and prints frame
statistics.
"""
import argparse
import os
import sys
import time

import zirvengine as z


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--steps", type=int, default=None,
                        help="simulation steps to run (default: until closed; 300 when headless)")
    parser.add_argument("--size", type=int, nargs=2, default=(1024, 768), metavar=("W", "H"))
    args = parser.parse_args()
    headless = os.environ.get("SDL_VIDEODRIVER") == "offscreen"
    steps = args.steps if args.steps is not None else (300 if headless else -1)

    ctx = z.Context()
    window = z.Window_(z.iVec2(*args.size))
    camera = window.camera
    camera.targetPosition = z.Vec3(-20.0, -20.0, 40.0)
    camera.targetDirection = z.Vec3(1.0, 1.0, -1.0)

    start = time.perf_counter()
    window.run(steps)
    seconds = time.perf_counter() - start
    print(f"ran {window.simulationTime / 1000:.2f} s of simulated time in {seconds:.2f} s "
          f"(last frame {window.frameTime} ms)")
    del window
    del ctx
    return 0


if __name__ == "__main__":
    sys.exit(main())
