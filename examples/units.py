"""Units: sprites that stand and walk on the terrain.

A UnitAsset is a unit's look: sprite sheets (image files with a frame list,
SLP files) or a one-colour placeholder. An AnimatedUnitAsset adds animations
in eight directions: each sheet holds five stored directions (front,
front-left, left, back-left, back) and the engine mirrors the other three.
A UnitManager, a component over a terrain, creates the units, moves them
every simulation step and draws them every frame as sprites facing the
camera, each showing the direction it walks in relative to the camera.

    ./scripts/run examples/units.py
"""
import math
import os
import random
import shutil
import tempfile

import zirvengine as z
from camera import orbit_camera
from common import CloseOnEscape, arguments
from terrain import write_png

W, H, STEPS = 16, 24, 4  # frame size in pixels, frames per walk cycle


def walker_sheet(folder):
    """Writes a sheet of 5 directions x 4 steps and its frame list; returns the asset entry."""
    tints = [(220, 60, 60), (220, 160, 40), (60, 180, 60), (60, 140, 220), (150, 80, 200)]

    def pixel(x, y):
        direction, step, fx = y // H, x // W, x % W
        fy = y % H
        legs = fy >= 16 and abs(fx - 8 + (step % 2) * 2 - 1) < 3
        body = 4 <= fy < 16 and abs(fx - 8) < 4
        head = fy < 4 and abs(fx - 8) < 2
        if body:
            return tints[direction] + (255,)
        if head or legs:
            return (60, 40, 30, 255)
        return (0, 0, 0, 0)

    sheet = os.path.join(folder, "walker.png")
    write_png(sheet, W * STEPS, H * 5, pixel)
    frames = os.path.join(folder, "walker.txt")
    with open(frames, "w") as f:
        # One line per frame: x, y, w, h and the anchor (here the feet), row
        # by row: direction 0's steps first.
        for d in range(5):
            for s in range(STEPS):
                f.write(f"{s * W},{d * H},{W},{H},{W // 2},{H}\n")
    return f"{sheet}:{frames}"


def main():
    args = arguments(__doc__)
    ctx = z.Context()
    window = z.Window_(z.iVec2(1024, 768))
    terrain = window.create(z.Heightmap, z.iVec2(32, 32))

    # The manager needs the terrain: units stand on its heights and walk on
    # its navigable cells. Sizes are sprite pixels times the size factor.
    units = window.create(z.UnitManager, terrain)
    units.baseUnitSizeFactor = 0.08

    folder = tempfile.mkdtemp(prefix="zirv_units_")
    # Animation 0 lasts 0.5 s per cycle and replays without a pause.
    walker = z.AnimatedUnitAsset([walker_sheet(folder)], [0.5], [0.0])
    hut = z.UnitAsset(z.Color("#8b5a2b"), z.iVec2(40, 30))  # a placeholder block
    # Units come from the manager; create loads the asset the first time.
    units.create(z.Unit, hut, z.Vec2(16, 16))
    rng = random.Random(3)

    def send(w):
        # Walks to a point of a ring around the hut and stops there.
        a = rng.uniform(0, 2 * math.pi)
        w.setTarget(z.Vec2(16 + 7 * math.cos(a), 16 + 7 * math.sin(a)))
        w.speed = rng.uniform(1.5, 3.0)  # terrain cells per second

    walkers = [units.create(z.Unit, walker, z.Vec2(rng.uniform(8, 24), rng.uniform(8, 24))) for _ in range(12)]
    for w in walkers:
        send(w)
    shutil.rmtree(folder)  # loaded: the files are no longer needed

    def walk():
        # A walker that reached its target has stopped (speed 0): send it on.
        for w in walkers:
            if w.speed == 0.0:
                send(w)

    timers = window.create(z.TimerManager)
    timers.addTimer(walk, 0.0, True)  # every simulation step
    events = window.create(z.EventManager_)
    events.create(CloseOnEscape)
    camera = orbit_camera(window, terrain, events, timers)
    camera.aim2DPosition = z.Vec2(16, 16)
    camera.radius = 30.0
    window.run(args.steps)
    print(f"{len(units.getElements())} units; walker 0 at ({walkers[0].position.x:.1f}, "
          f"{walkers[0].position.y:.1f}) facing block {walkers[0].currentAnimationOrientation}")
    del walkers, units, terrain, window, ctx


if __name__ == "__main__":
    main()
