"""Visibility grids: what the units of a type see, against a brute-force scan
of the same units. Each case runs in a child process with a window."""
import pytest

from conftest import child_result

PRELUDE = """
import math, random
import zirvengine as z
ctx = z.Context()
window = z.Window_(z.iVec2(64, 48))
window.minFPSForAcceleratedSim = 0
hm = window.create(z.Heightmap, z.iVec2(19, 19))     # 20 x 20 vertices
um = window.create(z.UnitManager, hm)
asset = z.UnitAsset()

def unit(x, y, type=None, los=None, at=None):
    u = um.create(z.Unit, asset, z.Vec2(x, y)) if at is None else um.createAt(z.Unit, at, asset, z.Vec2(x, y))
    if type is not None:
        u.type = type
    if los is not None:
        u.lineOfSight = los
    return u

def names(units, table):
    return [table[id(u)] for u in units]
"""


def run(code):
    return child_result(PRELUDE + code)


def test_inclusive_distance_and_the_line_of_sight_taken_from_the_type():
    r = run("""
um.setVisibleTypes(1, [2], 5.0)
observer = unit(10, 10, type=1)                  # takes the type's line of sight
a, b, c = unit(13, 13, type=2), unit(14, 14, type=2), unit(13, 14, type=2)
um.setVisibleTypes(1, [2], 5.0)                  # rebuild with the observer's sight
table = {id(a): "a", id(b): "b", id(c): "c"}
result([observer.lineOfSight, names(observer.getVisibleUnits(), table),
        names(um.getVisibleUnits(z.Vec2(10, 10), 1, 5.0), table), um.getVisibleTypes(1)])
""")
    assert r == [5.0, ["a", "c"], ["a", "c"], [2]]


def test_types_without_entry_and_duplicate_types():
    r = run("""
def err(f):
    try:
        f()
    except Exception as e:
        return [type(e).__name__, str(e)]
plain = unit(3, 3)
um.setVisibleTypes(1, [1, 2, 2], 4.0)
me, other = unit(5, 5, type=1), unit(6, 5, type=2)
um.setVisibleTypes(1, [1, 2, 2], 4.0)
table = {id(me): "me", id(other): "other"}
result([um.getVisibleTypes(7), err(lambda: um.getVisibleUnits(z.Vec2(0, 0), 7, 1.0)),
        err(plain.getVisibleUnits), names(me.getVisibleUnits(), table), plain.lineOfSight])
""")
    assert r == [[], ["IndexError", "No visible types set for type 7"],
                 ["IndexError", "No visible types set for type -1"], ["me", "other", "other"], 0.0]


def test_units_keep_their_sight_when_the_default_changes_and_cells_of_size_zero():
    r = run("""
um.setVisibleTypes(3, [3], 2.0)
early = unit(1, 1, type=3)
um.setVisibleTypes(3, [3], 6.0)
late = unit(2, 2, type=3)
um.setVisibleTypes(4, [3], 1.0)
blind = unit(1, 1, type=4, los=0.0)
um.setVisibleTypes(4, [3], 1.0)
result([early.lineOfSight, late.lineOfSight, um.getVisibleUnits(z.Vec2(1, 1), 4, 5.0)])
""")
    assert r == [2.0, 6.0, []]


def test_create_at_keeps_its_place_when_the_sight_forces_a_rebuild():
    r = run("""
um.setVisibleTypes(1, [2], 1.0)
first, second = unit(1, 1), unit(2, 2)
class Keen(z.Unit):
    def __init__(self, manager, asset, position):
        z.Unit.__init__(self, manager, asset, position)
        self.type = 1
        self.lineOfSight = 9.0                   # above the cell size: the grids are rebuilt
keen = um.createAt(Keen, 0, asset, z.Vec2(3, 3))
result([u is keen for u in um.getElements()])
""")
    assert r == [True, False, False]


def test_deleted_units_stay_until_the_next_rebuild():
    r = run("""
um.setVisibleTypes(1, [2], 3.0)
observer = unit(5, 5, type=1)
gone = unit(6, 6, type=2)
um.setVisibleTypes(1, [2], 3.0)
gone.delete()
before = len(observer.getVisibleUnits())
window.run(1)
result([before, len(observer.getVisibleUnits())])
""")
    assert r == [1, 0]


def test_enumeration_filters_may_create_and_delete():
    r = run("""
um.setVisibleTypes(1, [2], 2.0)
victims = [unit(i, i, type=2) for i in range(1, 6)]
made = []
class Keen(z.Unit):
    def __init__(self, manager, asset, position):
        z.Unit.__init__(self, manager, asset, position)
        self.type = 1
        self.lineOfSight = 8.0 + len(made)       # above the cell size: a rebuild inside the walk
def busy(u):
    if len(made) < 3:
        made.append(um.create(Keen, asset, z.Vec2(4, 4)))
        victims[len(made)].delete()
    return True
listed = um.getElements(busy)
result([len(listed), len(um.getElements()), len(made[0].getVisibleUnits()) >= 1])
""")
    assert r == [5, 5 + 3 - 3, True]


def test_extreme_positions_and_sights_neither_crash_nor_find_strays():
    r = run("""
um.setVisibleTypes(1, [2], 1e-30)
tiny = unit(2, 2, type=1)
unit(2, 2, type=2)
unit(3, 3, type=2).position = z.Vec2(float("nan"), 3)
um.setVisibleTypes(1, [2], 1e-30)
um.setVisibleTypes(5, [2], 1e30)
huge = unit(9, 9, type=5)
um.setVisibleTypes(5, [2], 1e30)
result([len(tiny.getVisibleUnits()), len(um.getVisibleUnits(z.Vec2(float("nan"), 1), 1, 5.0)),
        len(um.getVisibleUnits(z.Vec2(1e30, -1e30), 1, 5.0)), len(huge.getVisibleUnits())])
""")
    assert r[:3] == [1, 0, 0]
    assert r[3] >= 1


@pytest.mark.parametrize("wrap", [False, True])
def test_right_after_a_step_the_grids_agree_with_a_brute_force_scan(wrap):
    # Moving units of four types, some seeing a type twice, lines of sight no
    # larger than their type's cell size; several steps so that units wrap.
    mismatches = run(f"""
random.seed(5)
um.unitsCanWrapAroundWorld = {wrap}
sees = {{0: [1, 2], 1: [1], 2: [3, 3, 0], 3: []}}
for t, types in sees.items():
    um.setVisibleTypes(t, types, 3.0)
units = []
for i in range(300):
    x, y = (random.randrange(0, 19) if i % 4 == 0 else random.uniform(0, 19) for _ in range(2))
    u = unit(x, y, type=i % 4, los=random.choice([1.5, 3.0]))
    u.direction = z.Vec2(random.uniform(-1, 1), random.uniform(-1, 1))
    u.speed = 4.0
    units.append(u)
window.run(20)
bad = 0
for u in units:
    if u.type == 3:
        continue
    grid = sorted(id(v) for v in u.getVisibleUnits())
    p, r2 = u.position, u.lineOfSight ** 2
    scan = sorted(id(v) for v in units for t in sees[u.type]
                  if v.type == t and (v.position.x - p.x) ** 2 + (v.position.y - p.y) ** 2 <= r2)
    bad += grid != scan
result(bad)
""")
    assert mismatches == 0
