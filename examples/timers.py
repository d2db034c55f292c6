"""Timers: callbacks in simulated time and in real time.

addTimer counts simulated time (it stops while the window is paused and runs
faster with simulationSpeedFactor); addAbsoluteTimer counts real time. Both take
seconds and may repeat; a repeating timer that fell behind is called again
until it has caught up.

    ./scripts/run examples/timers.py
"""
import zirvengine as z
from common import CloseOnEscape, arguments


def main():
    args = arguments(__doc__, default_headless_steps=150)
    ctx = z.Context()
    window = z.Window_(z.iVec2(640, 480))
    window.create(z.EventManager_).create(CloseOnEscape)
    timers = window.create(z.TimerManager)

    def simulated_second():
        print(f"simulated time {window.simulationTime / 1000:.1f} s")

    def toggle_speed():
        window.simulationSpeedFactor = 1.0 if window.simulationSpeedFactor != 1.0 else 2.0
        print("speed factor", window.simulationSpeedFactor)

    timers.addTimer(simulated_second, 1.0, True)
    timers.addAbsoluteTimer(toggle_speed, 3.0, True)
    timers.addTimer(lambda: print("half a simulated second, once"), 0.5, False)
    window.run(args.steps)
    del window, ctx


if __name__ == "__main__":
    main()
