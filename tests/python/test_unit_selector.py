"""UnitSelector in a running window: picking and its ties, rectangle selection,
the selection's operations, the in-game text, and units the last frame could
not project (behind or right in front of the camera, or created since)."""
import pytest

from conftest import child_result

SCENE = """
import zirvengine as z
ctx = z.Context()
window = z.Window_(z.iVec2(320, 240))
hm = window.create(z.Heightmap, z.iVec2(40, 16))
um = window.create(z.UnitManager, hm)
um.baseUnitSizeFactor = 0.2
camera = z.Camera()
camera.lerpTimeMs = 0
# At (30, 8), 1.5 above the flat terrain, looking along -x: +y is the screen's right.
camera.targetPosition = z.Vec3(30, 8, 1.5)
camera.targetDirection = z.Vec3(-1, 0, -0.05)
camera.targetUpVector = z.Vec3(0, 0, 1)
window.camera = camera
asset = z.UnitAsset(z.Color(200, 50, 50, 255), z.iVec2(20, 30))

def unit(x, y, selectable=True):
    u = um.create(z.Unit, asset, z.Vec2(x, y))
    u.canBeSelected = selectable
    return u
"""

PICKING = SCENE + """
far, near = unit(8, 8), unit(12, 8)           # on the camera's axis, near in front of far
first, second = unit(8, 4), unit(8, 4)        # the same place: the same depth
side = unit(12, 13)
in_front = unit(29, 8)                        # within 2 of the camera
behind = unit(40, 8)
hidden = unit(8, 11, selectable=False)
sel = window.create(z.UnitSelector, um)
names = {}
for name in ("far", "near", "first", "second", "side", "in_front", "behind", "hidden"):
    names[globals()[name]] = name
out = {}
frames = [0]

def name(u):
    return None if u is None else names.get(u, "other")

def listed():
    return [name(u) for u in sel.selection]

def check():
    frames[0] += 1
    if frames[0] != 3:
        return
    r = lambda u: [u.screenRect.x, u.screenRect.y, u.screenRect.z, u.screenRect.w]
    out["rects"] = {n: r(u) for u, n in names.items()}
    a, b = far.screenRect, near.screenRect
    # A point inside both rectangles of the axis pair, and inside the pair at one place.
    both = z.iVec2(max(a.x, b.x) + 1, max(a.y, b.y) + 1)
    out["tie_depth"] = name(sel.getSelectableUnit(both, 0.0))
    c = first.screenRect
    out["tie_order"] = name(sel.getSelectableUnit(z.iVec2(c.x + 1, c.y + 1), 0.0))
    s = side.screenRect
    left = z.iVec2(s.x - 3, s.y + s.w // 2)
    out["at_3"] = [name(sel.getSelectableUnit(left, d)) for d in (3.0, 2.9, float("nan"))]
    out["centre"] = name(sel.getSelectableUnit(z.iVec2(160, 120), 1e9))
    # Rectangles against the side unit's left edge.
    tests = {"touching": z.iVec4(s.x - 10, s.y, 10, s.w), "one_in": z.iVec4(s.x - 10, s.y, 11, s.w),
             "one_in_dragged_back": z.iVec4(s.x + 1, s.y + s.w, -11, -s.w)}
    for key, rect in tests.items():
        sel.select(rect, False)
        out[key] = listed()
    everything = z.iVec4(0, 0, 320, 240)
    sel.select(everything, False)
    out["all"] = sorted(listed())
    sel.select(everything, True)
    out["all_again"] = len(sel.selection)
    # A unit made after this frame's projection waits for the next frame.
    late = unit(10, 6)
    names[late] = "late"
    sel.select(everything, False)
    out["late_now"] = "late" in listed()
    out["none_distance"] = name(sel.getSelectableUnit(z.iVec2(160, 120), float("nan")))
    frames.append(late)

def next_frame():
    if frames[0] == 4:
        sel.select(z.iVec4(0, 0, 320, 240), False)
        out["late_next"] = "late" in listed()
        window.close()

timers = window.create(z.TimerManager)
timers.addAbsoluteTimer(check, 0.0, True)
timers.addAbsoluteTimer(next_frame, 0.0, True)
window.run()
result(out)
"""


@pytest.fixture(scope="module")
def picked():
    return child_result(PICKING)


def test_picking_nearest_with_ties_to_the_nearer_then_the_earlier(picked):
    assert picked["tie_depth"] == "near"
    assert picked["tie_order"] == "first"
    # 3 pixels left of the rectangle: found within 3, not within 2.9; NaN finds nothing.
    assert picked["at_3"] == ["side", None, None]
    assert picked["none_distance"] is None


def test_units_that_cannot_be_seen_are_neither_picked_nor_selected(picked):
    # Too near the camera, behind it, and not selectable: zero corners, so their
    # rectangles sit at the window's centre, where nothing of theirs is picked.
    for n in ("in_front", "behind", "hidden"):
        assert picked["rects"][n] == [160, 120, 0, 0], n
    assert picked["centre"] not in ("in_front", "behind", "hidden")
    assert picked["all"] == sorted(["far", "near", "first", "second", "side"])
    assert picked["late_now"] is False and picked["late_next"] is True


def test_rectangles_select_strictly_in_any_drag_direction_and_never_twice(picked):
    assert picked["touching"] == []
    assert picked["one_in"] == ["side"]
    assert picked["one_in_dragged_back"] == ["side"]
    assert picked["all_again"] == len(picked["all"])


OPERATIONS = SCENE + """
a, b, c, d = unit(8, 8), unit(10, 6), unit(10, 10), unit(12, 9)
sel = window.create(z.UnitSelector, um)
ui = window.create(z.UIManager_)
out = {}

out["add_none"] = err(lambda: sel.addToSelection(None))
sel.addToSelection(a)
sel.addToSelection(a)
out["twice"] = len(sel.selection)
sel.removeFromSelection(a)
out["removed"] = len(sel.selection)
sel.removeFromSelection(None)
c.canBeSelected = False
sel.addToSelection(c)
out["unselectable_empty"] = [sel.isSelectionEmpty(), len(sel.selection)]
c.canBeSelected = True
sel.clearSelection()
sel.deleteOneInSelection()                    # nothing to delete
out["delete_empty"] = len(um.getElements())
sel.addToSelection(a)
sel.addToSelection(b)
sel.moveSelection(z.Vec2(3, 5))
out["targets"] = [[u.getTargetPosition().x, u.getTargetPosition().y] for u in (a, b)]
view = z.HeightmapCamera(hm)
sel.goBackToSelection(view)
out["aim"] = [view.aim2DPosition.x, view.aim2DPosition.y]
sel.deleteOneInSelection()
out["after_delete"] = [u is b for u in sel.selection]
b.delete()
out["only_deleted_empty"] = sel.isSelectionEmpty()
frames = [0]

def check():
    frames[0] += 1
    if frames[0] == 2:
        everything = z.iVec4(0, 0, 320, 240)
        sel.addToSelection(c)
        # A filter that creates and deletes units while the selection walks them.
        made = []
        def busy(u):
            if not made:
                made.append(unit(9, 9))
                c.delete()
            return True
        sel.select(everything, False, busy)
        out["busy"] = [u is d for u in sel.selection]
        def boom(u):
            raise ValueError("no")
        out["raising"] = [err(lambda: sel.select(everything, False, boom)), len(sel.selection)]
        sel.addToSelection(d)
        out["none_filter"] = [err(lambda: sel.select(everything, False, None))[0], len(sel.selection)]
        d.displayableText = "Archer"
        sel.addToSelection(d)
    if frames[0] == 5:
        out["texts"] = [type(e).__name__ for e in ui.getElements()]
        window.close()

window.create(z.TimerManager).addAbsoluteTimer(check, 0.0, True)
window.run()
result(out)
"""


def test_selection_operations_texts_and_filters():
    out = child_result(OPERATIONS)
    assert out["add_none"][0] == "TypeError"
    assert out["twice"] == 2 and out["removed"] == 0
    assert out["unselectable_empty"] == [True, 0]
    assert out["delete_empty"] == 4
    assert out["targets"] == [[3, 5], [3, 5]]
    assert out["aim"] == [9, 7]                   # mean of (8, 8) and (10, 6)
    assert out["after_delete"] == [True]
    assert out["only_deleted_empty"] is True
    # The unit the filter deleted is not selected; the one it made waits for a frame.
    assert out["busy"] == [True]
    assert out["raising"] == [["ValueError", "no"], 0]
    assert out["none_filter"] == ["RuntimeError", 0]
    # One text element, made once through the window's interface.
    assert out["texts"] == ["InGameText"]


def test_a_text_without_an_interface_stops_the_run():
    out = child_result(SCENE + """
a = unit(8, 8)
a.displayableText = "Archer"
sel = window.create(z.UnitSelector, um)
sel.addToSelection(a)
result(err(window.run))
""")
    assert out == ["RuntimeError", "No UIManager attached to the window, cannot display in-game text"]
