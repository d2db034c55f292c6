"""Units for the demo scene: a few hundred walkers that stroll between random
navigable points of the terrain, and some houses and trees standing among
them.

The sprites are the demo's own unit kinds (unit_assets.py). add_units(window,
terrain) creates the units; report() prints how many there are and how far the
walkers spread.
Run this file directly to watch them on their own terrain.
"""
import math
import os
import random
import sys

import zirvengine as z

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from unit_assets import load_unit_assets  # noqa: E402


class Walker(z.Unit):
    """Walks to a target, and is given the next one once it has stopped."""

    def __init__(self, manager, asset, position):
        z.Unit.__init__(self, manager, asset, position)
        self.arrivals = 0


class Walkers:
    def __init__(self, window, terrain, count, seed):
        self.random = random.Random(seed)
        self.terrain = terrain
        self.cells = terrain.getNbCells()
        assets = load_unit_assets()
        walk, house, tree = assets["walker"], assets["house"], assets["tree"]
        self.units = window.create(z.UnitManager, terrain)
        self.units.baseUnitSizeFactor = 0.03
        for asset, n in ((house, count // 20), (tree, count // 10)):
            for _ in range(n):
                self.units.create(z.Unit, asset, self.navigable_point())
        self.walkers = [self.units.create(Walker, walk, self.navigable_point()) for _ in range(count)]
        for w in self.walkers:
            w.startAnimation(0, self.random.uniform(0.8, 1.2))
            self.send(w)
        # Stopped walkers get their next target in the following step, so that
        # the step that stopped them cannot reset it.
        window.create(z.TimerManager).addTimer(self.resend, 0.0, True)

    def navigable_point(self, near=None, reach=12.0):
        for _ in range(100):
            if near is None:
                p = z.Vec2(self.random.uniform(0, self.cells.x), self.random.uniform(0, self.cells.y))
            else:
                a = self.random.uniform(0, 2 * math.pi)
                r = self.random.uniform(2.0, reach)
                p = z.Vec2(near.x + r * math.cos(a), near.y + r * math.sin(a))
            if self.terrain.getIsNavigable(p):
                return p
        return near if near is not None else z.Vec2(self.cells.x / 2, self.cells.y / 2)

    def send(self, walker):
        walker.setTarget(self.navigable_point(walker.position))
        walker.speed = self.random.uniform(1.0, 2.5)

    def resend(self):
        for w in self.walkers:
            if w.speed == 0.0 and not getattr(w, "held", False):
                w.arrivals += w.hasReachedTarget()
                self.send(w)

    def report(self):
        xs = [w.position.x for w in self.walkers]
        ys = [w.position.y for w in self.walkers]
        n = len(xs)
        mx, my = sum(xs) / n, sum(ys) / n
        sx = math.sqrt(sum((x - mx) ** 2 for x in xs) / n)
        sy = math.sqrt(sum((y - my) ** 2 for y in ys) / n)
        print(f"{len(self.units.getElements())} units ({n} walking); walkers centred on "
              f"({mx:.1f}, {my:.1f}), spread {sx:.1f} x {sy:.1f} cells, x {min(xs):.1f}-{max(xs):.1f}, "
              f"y {min(ys):.1f}-{max(ys):.1f}; {sum(w.arrivals for w in self.walkers)} targets reached")


def add_units(window, terrain, count=300, seed=11):
    """Creates the unit manager with its units in window; returns the Walkers."""
    return Walkers(window, terrain, count, seed)


def main():
    from camera import orbit_camera
    from common import CloseOnEscape, arguments
    from terrain import make_terrain

    args = arguments(__doc__)
    ctx = z.Context()
    window = z.Window_(z.iVec2(1024, 768))
    terrain = make_terrain(window, cells=64)
    walkers = add_units(window, terrain, count=200)
    events = window.create(z.EventManager_)
    events.create(CloseOnEscape)
    orbit_camera(window, terrain, events, window.create(z.TimerManager))
    window.run(args.steps)
    walkers.report()
    del window
    del ctx
    return 0


if __name__ == "__main__":
    sys.exit(main())
