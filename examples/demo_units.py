"""Units for the demo scene: a few hundred walkers that stroll between random
navigable points of the terrain, and some houses and trees standing among
them.

The sprites are the demo's own, drawn by the make_sprites tool of the build
(ZIRV_BUILD_DIR, or build/ beside the sources) into a temporary folder; without
the tool the units use one-colour placeholders. add_units(window, terrain)
creates them; report() prints how many there are and how far they spread.
Run this file directly to watch them on their own terrain.
"""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

import zirvengine as z

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def make_sprites(folder):
    """Writes walker.slp, house.slp and tree.slp into folder; False without the tool."""
    build = os.environ.get("ZIRV_BUILD_DIR", os.path.join(ROOT, "build"))
    tool = os.path.join(build, "make_sprites")
    if not os.access(tool, os.X_OK):
        return False
    return subprocess.run([tool, folder], capture_output=True).returncode == 0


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
        self.folder = tempfile.mkdtemp(prefix="zirv_demo_units_")
        if make_sprites(self.folder):
            self.sprites = "the demo's sprites"
            walk = z.AnimatedUnitAsset([os.path.join(self.folder, "walker.slp")], [0.8], [0.0])
            house = z.UnitAsset(os.path.join(self.folder, "house.slp"))
            tree = z.UnitAsset(os.path.join(self.folder, "tree.slp"))
        else:
            self.sprites = "placeholders (no make_sprites tool found)"
            walk = z.AnimatedUnitAsset([":walker"], [0.8], [0.0])
            house = z.UnitAsset(z.Color("#a0522d"), z.iVec2(40, 40))
            tree = z.UnitAsset(z.Color("#2e6b2e"), z.iVec2(30, 60))
        self.units = window.create(z.UnitManager, terrain)
        self.units.baseUnitSizeFactor = 0.03
        for asset, n in ((house, count // 20), (tree, count // 10)):
            for _ in range(n):
                self.units.create(z.Unit, asset, self.navigable_point())
        self.walkers = [self.units.create(Walker, walk, self.navigable_point()) for _ in range(count)]
        shutil.rmtree(self.folder, ignore_errors=True)  # the assets are loaded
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
            if w.speed == 0.0:
                w.arrivals += w.hasReachedTarget()
                self.send(w)

    def report(self):
        xs = [w.position.x for w in self.walkers]
        ys = [w.position.y for w in self.walkers]
        n = len(xs)
        mx, my = sum(xs) / n, sum(ys) / n
        sx = math.sqrt(sum((x - mx) ** 2 for x in xs) / n)
        sy = math.sqrt(sum((y - my) ** 2 for y in ys) / n)
        print(f"{len(self.units.getElements())} units ({n} walking, {self.sprites}); walkers centred on "
              f"({mx:.1f}, {my:.1f}), spread {sx:.1f} x {sy:.1f} cells, x {min(xs):.1f}-{max(xs):.1f}, "
              f"y {min(ys):.1f}-{max(ys):.1f}; {sum(w.arrivals for w in self.walkers)} targets reached")


def add_units(window, terrain, count=300, seed=11):
    """Creates the unit manager with its units in window; returns the Walkers."""
    return Walkers(window, terrain, count, seed)


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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
