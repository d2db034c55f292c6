"""Unit drawing through the main loop: every frame turns the units' facings
into direction sprites relative to the camera (the drawing itself is read back
in tests/cpp/unit_drawing_test.cpp)."""

from conftest import ROOT, child_result

SCENE = f"""
import os, sys, tempfile
sys.path.insert(0, {ROOT + '/examples'!r})
import zirvengine as z
from terrain import write_png

ctx = z.Context()
window = z.Window_(z.iVec2(320, 240))
hm = window.create(z.Heightmap, z.iVec2(16, 16))
um = window.create(z.UnitManager, hm)
camera = z.HeightmapCamera(hm)
camera.aim2DPosition = z.Vec2(8, 8)
window.camera = camera

# Five stored directions of 3 frames: 8 directions of 3 after mirroring.
folder = tempfile.mkdtemp()
image, listing = os.path.join(folder, "s.png"), os.path.join(folder, "s.txt")
write_png(image, 12, 6, lambda x, y: (200, 100, 50, 255))
with open(listing, "w") as f:
    f.write("".join(f"{{4 * (j % 3)}},0,4,6,2,6\\n" for j in range(15)))
asset = z.AnimatedUnitAsset([image + ":" + listing], [10.0], [0.0])
walker = um.create(z.Unit, asset, z.Vec2(8, 8))
walker.direction = z.Vec2(0, 1)
resting = um.create(z.Unit, asset, z.Vec2(9, 9))
resting._orientation = 100.0
seen = []
thetas = [0.0, 90.0, -90.0]   # camera on +x, +y, -y: yaw 0, 90, -90
frames = [0]

def frame():
    # Every frame, before the frame hooks: each camera is drawn for three frames.
    frames[0] += 1
    if frames[0] % 3 == 1:
        if frames[0] > 1:
            seen.append([walker._orientation, walker.currentAnimationOrientation, walker.currentSprite,
                         resting._orientation, resting.currentAnimationOrientation])
        if not thetas:
            window.close()
            return
        camera.theta = thetas.pop(0)

window.create(z.TimerManager).addAbsoluteTimer(frame, 0.0, True)
window.run()
"""


def test_facings_and_sprites_follow_the_camera():
    res = child_result(SCENE + "result(seen)\n")
    approx = lambda a, b: abs(a - b) < 1e-3  # noqa: E731
    # Walking along +y: 90 less the yaw; k = orientation / 45, block (8 - k) mod 8,
    # sprite 3 x block + frame (0: the cycle lasts 10 s).
    for (orientation, block, sprite, rest, rest_block), want, want_rest in zip(
            res, [(90, 6), (0, 0), (180, 4)], [100, 10, 190]):
        assert approx(orientation, want[0]) and block == want[1] and sprite == 3 * want[1], res
        # At rest: the heading in the world stays, so the facing turns against the camera.
        assert approx(rest, want_rest) and rest_block == (8 - round(want_rest / 45)) % 8, res
