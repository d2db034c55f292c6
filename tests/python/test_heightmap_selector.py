"""The terrain selector: placement, heights and colours under it, resizing,
refusals and the overlay drawn over the terrain; each case in a child process
with a window."""

import os
import shutil

import pytest

from conftest import ROOT, child_result
from test_heightmap import PRELUDE as HEIGHTMAP_PRELUDE  # ctx, a window, err, vec

EXAMPLES = os.path.join(ROOT, "examples")

PRELUDE = HEIGHTMAP_PRELUDE + """
# Terrain of 8 x 6 cells, vertex (x, y) at height 10 x + y.
terrain = window.create(z.Heightmap, z.iVec2(8, 6), [float(10 * x + y) for x in range(9) for y in range(7)])

def painted(color):
    # Terrain vertices that carry this colour.
    return sorted([x, y] for x in range(9) for y in range(7)
                  if list(terrain.getColors()[x * 7 + y].rgba) == list(color))

def selector(*args, at=None):
    s = window.create(z.HeightmapSelector, terrain, *args)
    s.autoUpdatePointedPos = False
    if at is not None:
        s.pointedPos = z.Vec2(*at)
    return s
"""


def child(code, **kw):
    return child_result(PRELUDE + code, **kw)


def test_defaults_and_class():
    res = child("""
s = window.create(z.HeightmapSelector, terrain)
result(dict(bases=[c.__name__ for c in z.HeightmapSelector.__bases__], size=vec(s.size), color=s.color.rgba,
            auto=s.autoUpdatePointedPos, heights=s.getHeights(), listed=s in window.getElements(),
            keyword=err(lambda: z.HeightmapSelector(window, heightmap=terrain)) is not None))
""")
    assert res["bases"] == ["Component"]
    assert res["size"] == [1, 1] and res["color"] == [0, 0, 0, 80] and res["auto"] is True
    # Not placed yet: the overlay covers terrain vertices (0..1, 0..1).
    assert res["heights"] == [0.0, 1.0, 10.0, 11.0]
    assert res["listed"] and res["keyword"]


# size, position set, position read back, terrain vertices painted by setPointedColor
PLACEMENTS = [
    ((1, 1), (5.7, 3.2), [5.0, 3.0], [[5, 3]]),
    ((3, 3), (5.7, 3.2), [5.0, 3.0], [[x, y] for x in (4, 5, 6) for y in (2, 3, 4)]),
    ((2, 2), (5.0, 3.0), [5.0, 3.0], [[4, 2], [4, 3], [5, 2], [5, 3]]),
    ((1, 1), (-0.5, 2.5), [0.0, 2.0], [[0, 2]]),       # towards zero, not down
    ((2, 2), (-0.9, -0.9), [0.0, 0.0], [[0, 0]]),      # offset (-1, -1): three cells outside
    ((2, 2), (8.5, 6.5), [8.0, 6.0], [[7, 5], [7, 6], [8, 5], [8, 6]]),  # last row and column are vertices
    ((1, 1), (1e20, -1e20), [2.0 ** 30, -2.0 ** 30], []),  # clamped, far outside
]


@pytest.mark.parametrize("size, position, read, cells", PLACEMENTS)
def test_placement_and_painting(size, position, read, cells):
    res = child(f"""
s = selector(z.iVec2(*{size!r}), at={position!r})
s.setPointedColor(z.Color(1, 2, 3, 4))
result(dict(read=vec(s.pointedPos), painted=painted((1, 2, 3, 4))))
""")
    assert res["read"] == read
    assert res["painted"] == cells


def test_non_finite_positions_keep_the_placement():
    res = child("""
s = selector(z.iVec2(1, 1), at=(3.5, 2.5))
seen = []
for p in [(math.inf, 1.0), (1.0, -math.inf), (math.nan, 1.0), (1.0, math.nan)]:
    s.pointedPos = z.Vec2(*p)
    seen.append(vec(s.pointedPos))
result(seen)
""")
    assert res == [[3.0, 2.0]] * 4


def test_heights_under_the_overlay():
    res = child("""
s = selector(z.iVec2(2, 2), at=(3, 2))             # covers vertices 2..4 x 1..3
inside = s.getHeights()
terrain.setHeight(z.iVec2(3, 2), 99.0)             # read again, also before a frame
changed = s.getHeights()
s.setHeights([float(-k) for k in range(9)])
written = [terrain.getHeights()[x * 7 + y] for x in (2, 3, 4) for y in (1, 2, 3)]
untouched = terrain.getHeights()[0], terrain.getHeights()[5 * 7 + 1]

s.pointedPos = z.Vec2(0, 0)                        # offset (-1, -1)
edge = s.getHeights()
s.setHeights([100.0 + k for k in range(9)])
edgeWritten = [terrain.getHeights()[x * 7 + y] for x in (0, 1) for y in (0, 1)]
before = terrain.getHeights()
wrong = [err(lambda: s.setHeights([0.0] * n)) for n in (8, 10, 0)]
result(dict(inside=inside, changed=changed, written=written, untouched=untouched, edge=edge,
            edgeWritten=edgeWritten, wrong=wrong, kept=terrain.getHeights() == before,
            overlayKept=s.getHeights()))
""")
    assert res["inside"] == [21.0, 22.0, 23.0, 31.0, 32.0, 33.0, 41.0, 42.0, 43.0]
    assert res["changed"][4] == 99.0
    assert res["written"] == [float(-k) for k in range(9)]
    assert res["untouched"] == [0.0, 51.0]
    # Outside vertices keep the overlay's own heights; inside ones follow the terrain.
    assert res["edge"] == [-0.0, -1.0, -2.0, -3.0, 0.0, 1.0, -6.0, 10.0, 11.0]
    assert res["edgeWritten"] == [104.0, 105.0, 107.0, 108.0]
    assert res["wrong"] == [["IndexError", "Wrong size of argument, expected size 9"]] * 3
    assert res["kept"]
    assert res["overlayKept"] == [100.0, 101.0, 102.0, 103.0, 104.0, 105.0, 106.0, 107.0, 108.0]


def test_color_and_resizing():
    res = child("""
s = selector(at=(5, 3))
s.color = z.Color(9, 8, 7, 6)
colored = s.color.rgba
s.size = z.iVec2(1, 1)                              # the same size: nothing changes
same = [vec(s.size), s.color.rgba]
s.size = z.iVec2(3, 3)
grown = [vec(s.size), vec(s.pointedPos), s.color.rgba, len(s.getHeights()), s.getHeights()[4]]
s.color = z.Color(1, 1, 1, 1)
refused = [err(lambda: setattr(s, "size", z.iVec2(-1, 2))), vec(s.size), vec(s.pointedPos), s.color.rgba]
s.size = z.iVec2(0, 2)
empty = [vec(s.size), s.color.rgba, vec(s.pointedPos)]
s.size = z.iVec2(2, 4)
result(dict(colored=colored, same=same, grown=grown, refused=refused, empty=empty,
            regrown=[vec(s.pointedPos), s.color.rgba]))
""")
    assert res["colored"] == [9, 8, 7, 6]
    assert res["same"] == [[1, 1], [9, 8, 7, 6]]
    assert res["grown"] == [[3, 3], [5.0, 3.0], [0, 0, 0, 80], 16, 52.0]
    assert res["refused"][0][0] == "ValueError"
    assert res["refused"][1:] == [[3, 3], [5.0, 3.0], [1, 1, 1, 1]]
    assert res["empty"] == [[0, 2], [0, 0, 0, 0], [5.0, 3.0]]
    assert res["regrown"] == [[5.0, 3.0], [0, 0, 0, 80]]


def test_refusals():
    res = child("""
result(dict(
    none=err(lambda: z.HeightmapSelector(window, None)),
    noneSized=err(lambda: z.HeightmapSelector(window, None, z.iVec2(2, 2))),
    noWindow=err(lambda: z.HeightmapSelector(None, terrain))[0],
    negative=err(lambda: z.HeightmapSelector(window, terrain, z.iVec2(2, -1)))[0]))
""")
    assert res["none"] == res["noneSized"] == ["ValueError", "Invalid Heightmap object"]
    assert res["noWindow"] == "TypeError" and res["negative"] == "ValueError"


def test_overlay_drawn_over_the_terrain():
    # A flat terrain seen from above; a red half-transparent overlay of 4 x 4
    # cells over its middle, drawn after it. Pixels are read back from the
    # camera's frame buffer by a component after both, which also sees the
    # blending switched off again.
    res = child_result("""
import ctypes
import zirvengine as z
import zirvprobe
gl = ctypes.CDLL("libOpenGL.so.0")
ctx = z.Context()
w = z.Window_(z.iVec2(200, 200))
flat = w.create(z.Heightmap, z.iVec2(16, 16))
flat.noNormalInShader = True
s = w.create(z.HeightmapSelector, flat, z.iVec2(4, 4))
s.autoUpdatePointedPos = False
s.pointedPos = z.Vec2(8, 8)
s.color = z.Color(255, 0, 0, 128)
cam = w.camera
cam.targetPosition = z.Vec3(8, 8, 30)
cam.targetDirection = z.Vec3(0, 0, -1)
cam.targetUpVector = z.Vec3(0, 1, 0)
seen = {}

class Look(zirvprobe.Probe):
    def render(self, camera):
        pixel = (ctypes.c_ubyte * 4)()
        for name, (x, y) in {"middle": (100, 100), "edge": (60, 60)}.items():
            gl.glReadPixels(x, y, 1, 1, 0x1908, 0x1401, pixel)
            seen[name] = list(pixel)
        seen["blend"] = gl.glIsEnabled(0x0BE2)
        self.window.close()

w.create(Look)
w.run()
result(seen)
""")
    middle, edge = res["middle"], res["edge"]
    assert edge[:3] == [64, 135, 45]                  # the terrain's own colour
    # Half of the lit red over half of the terrain's colour.
    assert middle[0] > 64 + 60
    assert abs(middle[1] - 135 * 127 / 255) <= 2 and abs(middle[2] - 45 * 127 / 255) <= 2
    assert res["blend"] == 0


# --- the mouse, under Xvfb ------------------------------------------------------

# A 16 x 16 flat terrain seen from straight above by a 320 x 240 window; a
# pixel (px, py) shows the terrain point (8 + (px + 0.5 - 160) / 160 * 16.57,
# 8 - (py + 0.5 - 120) / 120 * 12.43). The pointer moves by SDL's warp (SDL's
# pointer state follows at once), buttons and the wheel come from xdotool.
MOUSE_SCENE = """
import ctypes
import sys
import subprocess
import zirvengine as z
import eventscene as es

es.sdl.SDL_WarpMouseInWindow.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
def warp(x, y):
    return lambda: es.sdl.SDL_WarpMouseInWindow(window.getSDLWindow(), x, y)

def xdo(*args):
    return lambda: subprocess.run(["xdotool", *map(str, args)], check=True)

ctx = z.Context()
window = z.Window_(z.iVec4(0, 0, 320, 240))
frames = [None] * 40
script = window.create(es.Script, frames)
events = window.create(z.EventManager_)
terrain = window.create(z.Heightmap, z.iVec2(16, 16))
camera = window.camera
camera.targetPosition = z.Vec3(8, 8, 30)
camera.targetDirection = z.Vec3(0, 0, -1)
camera.targetUpVector = z.Vec3(0, 1, 0)
"""

needs_xvfb = pytest.mark.skipif(not (shutil.which("Xvfb") and shutil.which("xdotool")),
                                reason="needs Xvfb and xdotool")


@needs_xvfb
def test_follows_the_mouse_unless_the_interface_holds_it(tmp_path, display):
    # The interface's window lies at (20, 20), 120 x 80 pixels. The interface
    # comes before the selector, so the selector sees the capture of the same
    # frame (after it, the capture of the frame before).
    res = child_result(MOUSE_SCENE + """
import os, zirvprobe
os.chdir(sys.argv[1])
ui = window.create(z.UIManager_)
panel = ui.create(zirvprobe.OverlayWindow, "panel", 120.0, 80.0)
panel.position = z.Vec2(20.0, 20.0)
selector = window.create(z.HeightmapSelector, terrain)
seen = {}
def look(name):
    def f():
        seen[name] = [selector.pointedPos.x, selector.pointedPos.y]
    return f
def lift():
    terrain.setHeight(z.iVec2(12, 4), 3.0)
frames[3] = warp(200, 150)        # terrain point (12.2, 4.8)
frames[8] = look("free")
frames[9] = warp(100, 60)         # over the panel: terrain point (1.8, 14.2)
frames[14] = look("held")
frames[15] = lift
frames[17] = lambda: seen.update(heights=selector.getHeights())
frames[18] = warp(180, 114)       # terrain point (10.1, 8.6)
frames[24] = look("again")
window.run()
result(seen)
""", args=(str(tmp_path),), timeout=60, env={"SDL_VIDEODRIVER": "x11", "DISPLAY": display})
    assert res["free"] == [12.0, 4.0]
    assert res["held"] == [12.0, 4.0]
    assert res["heights"] == [3.0, 0.0, 0.0, 0.0]
    assert res["again"] == [10.0, 8.0]


@needs_xvfb
def test_demo_editing_mode_raises_and_lowers_under_the_mouse(display):
    res = child_result(MOUSE_SCENE + f"""
sys.path.insert(0, {EXAMPLES!r})
from demo_editor import terrain_editor, STEP
editor = terrain_editor(window, terrain, events)
seen = []
def heights():
    seen.append([terrain.getHeights()[x * 17 + y] for x in (10, 11, 14, 15) for y in (2, 3, 6, 7)])
frames[2] = editor.toggle
frames[3] = warp(200, 150)        # a 3 x 3 brush at (12, 4): vertices 11..14 x 3..6
frames[8] = xdo("click", 4)       # wheel up
frames[12] = heights
frames[13] = xdo("click", 1)      # left click
frames[17] = heights
frames[18] = editor.toggle
frames[19] = xdo("click", 4)      # editing off: the wheel is the camera's again
frames[23] = heights
window.run()
result(dict(seen=seen, step=STEP, editing=editor.editing, selectors=[type(e).__name__ for e in window.getElements()]))
""", timeout=60, env={"SDL_VIDEODRIVER": "x11", "DISPLAY": display})
    step = res["step"]
    # x in (10, 11, 14, 15) and y in (2, 3, 6, 7): only x 11, 14 with y 3, 6 lie under the brush.
    def expected(h):
        return [h if x in (11, 14) and y in (3, 6) else 0.0 for x in (10, 11, 14, 15) for y in (2, 3, 6, 7)]
    assert res["seen"] == [expected(step), expected(2 * step), expected(2 * step)]
    assert res["editing"] is False and "HeightmapSelector" not in res["selectors"]
