"""User interface: a Dear ImGui overlay drawn over the scene every frame.

The window's UIManager_ builds one Dear ImGui frame per frame from its
elements: DebugFPS shows the averaged frame statistics, a Plot draws named
series, and a UIElement subclass builds its own content in buildFrame (here
markdown text). Create the EventManager_ before the overlay: the overlay then
claims the clicks and keys it uses, and the scene's listeners never see them.

    ./scripts/run examples/ui.py
"""
import math

import zirvengine as z
from camera import orbit_camera
from common import CloseOnEscape, arguments
from terrain import make_terrain

TEXT = """# Overlay
  * **DebugFPS** at the right: frames and steps a second
  * a *plot* of a sine at the bottom
"""


class Notes(z.UIElement):
    # The engine calls buildFrame once per frame while the element is enabled.
    def buildFrame(self):
        self.manager.markdown(TEXT)


def main():
    args = arguments(__doc__)
    ctx = z.Context()
    window = z.Window_(z.iVec2(1024, 768))
    terrain = make_terrain(window, cells=48)
    events = window.create(z.EventManager_)
    events.create(CloseOnEscape)
    timers = window.create(z.TimerManager)
    orbit_camera(window, terrain, events, timers)

    ui = window.create(z.UIManager_)
    ui.create(z.DebugFPS)
    ui.create(Notes)
    plot = ui.create(z.Plot, "A sine")
    plot.position = z.Vec2(20, 500)
    t = [0.0]

    def sample():                # ten points a simulated second
        plot.addPoints("sin", t[0], math.sin(t[0]))
        t[0] += 0.1

    timers.addTimer(sample, 0.1, True)
    window.run(args.steps)
    ui.delete()
    del plot, ui, terrain, window, ctx


if __name__ == "__main__":
    main()
