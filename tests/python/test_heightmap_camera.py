"""HeightmapCamera: the orbit, the aim's clamp, height following, ground-frame
moves and the window installing it. Each case runs in a child process."""
import struct

import pytest

from conftest import child_result

PRELUDE = """
import math
import zirvengine as z
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
def v(p): return [p.x, p.y] if not hasattr(p, "z") else [p.x, p.y, p.z]
def ramp(n):   # height of vertex (x, y) is x + 10 y
    return [float(x + 10 * y) for x in range(n + 1) for y in range(n + 1)]
"""


def run(code):
    return child_result(PRELUDE + code)


def test_defaults_and_first_targets_on_ten_cells():
    r = run("""
hm = w.create(z.Heightmap, z.iVec2(10, 10))
cam = z.HeightmapCamera(hm)
before = [cam.radius, cam.theta, cam.phi, cam.additionalHeight, cam.followTerrainHeight, v(cam.aim2DPosition)]
w.camera = cam                      # gives it frame buffers and runs update(0)
result([before, w.camera is cam, v(cam.targetPosition), v(cam.targetDirection), v(cam.targetUpVector),
        v(cam.currentPosition)])
""")
    before, installed, position, direction, up, current = r
    assert before == [15.0, -90.0, 60.0, 0.0, False, [5.0, 5.0]]
    assert installed
    assert position == pytest.approx([5.0, -7.990381, 7.5], abs=1e-5)
    assert direction == pytest.approx([0.0, 0.8660254, -0.5], abs=1e-6)
    assert up == pytest.approx([0.0, 0.1305262, 0.9914449], abs=1e-6)
    assert current == pytest.approx(position, abs=1e-5)


@pytest.mark.parametrize("theta, move, expected", [
    (-90, (1, 0), [6, 5]), (-90, (0, 1), [5, 4]),
    (0, (1, 0), [5, 6]), (0, (0, 1), [6, 5]),
    (90, (1, 0), [4, 5]), (180, (0, 1), [4, 5]),
    (-90, (-30, 99), [0, 0]),            # clamped to the grid
])
def test_ground_frame_moves(theta, move, expected):
    aim = run(f"""
cam = z.HeightmapCamera(w.create(z.Heightmap, z.iVec2(10, 10)))
cam.theta = {theta}
cam.translateInCameraCoordinates{move}
result(v(cam.aim2DPosition))
""")
    assert aim == pytest.approx(expected, abs=1e-5)


def test_aim_clamps_to_the_last_vertex_and_keeps_inside_after_a_resize():
    r = run("""
hm = w.create(z.Heightmap, z.iVec2(10, 10))
cam = z.HeightmapCamera(hm)
cam.aim2DPosition = z.Vec2(-3, 100)
clamped = v(cam.aim2DPosition)
cam.aim2DPosition = z.Vec2(float("nan"), 7)
nan_kept = v(cam.aim2DPosition)
cam.aim2DPosition = z.Vec2(9, 9)
hm.resize(z.iVec2(4, 6))
w.camera = cam
result([clamped, nan_kept, v(cam.aim2DPosition)])
""")
    assert r == [[0, 10], [0, 7], [4, 6]]


@pytest.mark.parametrize("aim, follow, extra, z_expected", [
    ((2, 3), True, 0.0, 32.0),           # a vertex
    ((2.5, 3.5), True, 0.0, 37.5),       # inside a cell: bilinear
    ((0, 0), True, 1.5, 1.5),            # the first corner, plus the additional height
    ((10, 4), True, 0.0, 0.0),           # the last column lies outside the height rule: 0
    ((4, 10), True, 0.0, 0.0),           # the last row too
    ((2, 3), False, 2.0, 2.0),           # not following: the height stays 0
])
def test_height_following(aim, follow, extra, z_expected):
    # The aimed point's z is the target position's z less r cos(phi).
    pz = run(f"""
cam = z.HeightmapCamera(w.create(z.Heightmap, z.iVec2(10, 10), ramp(10)))
cam.aim2DPosition = z.Vec2{aim}
cam.followTerrainHeight = {follow}
cam.additionalHeight = {extra}
cam.phi = 90.0                       # on the horizon: the camera's z is the aim's
w.camera = cam
result(cam.targetPosition.z)
""")
    assert pz == pytest.approx(z_expected, abs=1e-4)


def test_height_is_kept_when_following_stops():
    r = run("""
cam = z.HeightmapCamera(w.create(z.Heightmap, z.iVec2(10, 10), ramp(10)))
cam.phi = 90.0
cam.followTerrainHeight = True
cam.aim2DPosition = z.Vec2(1, 1)
w.camera = cam
cam.followTerrainHeight = False
cam.aim2DPosition = z.Vec2(5, 5)
w.camera = cam
result([cam.targetPosition.y, cam.targetPosition.z])
""")
    assert r == pytest.approx([-10.0, 11.0], abs=1e-4)   # moved to y 5 - 15, kept the height of (1, 1)


def test_copy_shares_aim_and_terrain():
    r = run("""
hm = w.create(z.Heightmap, z.iVec2(10, 10), ramp(10))
cam = z.HeightmapCamera(hm)
cam.aim2DPosition = z.Vec2(3, 4)
cam.radius = 7.0
copy = z.HeightmapCamera(cam)
copy.followTerrainHeight = True
copy.phi = 90.0
w.camera = copy
result(v(copy.aim2DPosition) + [copy.radius, copy.targetPosition.z])
""")
    assert r == pytest.approx([3, 4, 7.0, 43.0])


def test_none_for_the_terrain_is_refused():
    r = run("""
try:
    z.HeightmapCamera(None)
    result("accepted")
except Exception as e:
    result(type(e).__name__)
""")
    assert r in ("TypeError", "RuntimeError", "ValueError")


@pytest.mark.parametrize("attr, value", [
    ("radius", "float('nan')"), ("radius", "1e20"), ("radius", "float('inf')"),
    ("theta", "float('inf')"), ("phi", "float('nan')"), ("additionalHeight", "float('nan')"),
    ("additionalHeight", "3e38"),
])
def test_non_finite_parameters_are_stored_but_keep_the_view(attr, value):
    r = run(f"""
cam = z.HeightmapCamera(w.create(z.Heightmap, z.iVec2(10, 10)))
w.camera = cam
before = [v(cam.targetPosition), v(cam.currentPosition), v(cam.currentDirection)]
cam.{attr} = {value}
stored = getattr(cam, "{attr}")
w.camera = cam
after = [v(cam.targetPosition), v(cam.currentPosition), v(cam.currentDirection)]
world = cam.screenToWorldPos(z.iVec2(32, 24))
result([repr(stored), before == after, all(math.isfinite(c) for c in v(world))])
""")
    stored, unchanged, finite = r
    assert stored == repr(struct.unpack("f", struct.pack("f", float(eval(value))))[0])   # single precision
    assert unchanged
    assert finite


def test_camera_follows_the_aim_through_the_main_loop():
    r = run("""
cam = z.HeightmapCamera(w.create(z.Heightmap, z.iVec2(10, 10)))
w.camera = cam
cam.aim2DPosition = z.Vec2(2, 2)
w.run(2)
result(v(cam.currentPosition))
""")
    assert r == pytest.approx([2.0, -10.990381, 7.5], abs=1e-4)


def test_following_a_unit_up_to_the_edge_and_after_it_is_gone():
    r = run("""
import gc
hm = w.create(z.Heightmap, z.iVec2(10, 10))
um = w.create(z.UnitManager, hm)
class Walker(z.Unit):
    pass
walker = um.create(Walker, z.UnitAsset(), z.Vec2(2, 3))
cam = z.HeightmapCamera(hm)
cam.lockedOnUnit = walker
w.camera = cam
on_unit = v(cam.aim2DPosition)
walker.position = z.Vec2(40, -5)              # beyond the grid: followed up to its edge
w.camera = cam
at_edge = v(cam.aim2DPosition)
same = cam.lockedOnUnit is walker and type(cam.lockedOnUnit).__name__
walker.delete()
del walker
um.getElements()                              # the manager lets go of the deleted unit
gc.collect()
w.camera = cam
gone = [cam.lockedOnUnit, v(cam.aim2DPosition), all(math.isfinite(c) for c in v(cam.targetPosition))]
other = um.create(z.Unit, z.UnitAsset(), z.Vec2(1, 1))
cam.lockedOnUnit = other
cam.lockedOnUnit = None                       # clears the lock
w.camera = cam
result([on_unit, at_edge, same, gone, cam.lockedOnUnit, v(cam.aim2DPosition)])
""")
    on_unit, at_edge, same, gone, cleared, aim = r
    assert on_unit == [2, 3]
    assert at_edge == [10, 0]
    assert same == "Walker"
    assert gone == [None, [10, 0], True]
    assert cleared is None and aim == [10, 0]
