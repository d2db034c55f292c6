"""The terrain component, each case in a child process with a window."""

import pytest

from conftest import ROOT, child_result

PRELUDE = f"""
import json, math, os, sys
sys.path.insert(0, {ROOT + '/examples'!r})
import zirvengine as z
from terrain import write_png

ctx = z.Context()
window = z.Window_(z.iVec2(160, 120))

def vec(v):
    return [v.x, v.y] if not hasattr(v, "z") else [v.x, v.y, v.z]
"""


def child(code, **kw):
    return child_result(PRELUDE + code, **kw)


def test_construction_defaults_and_class():
    res = child("""
hm = window.create(z.Heightmap, z.iVec2(2, 3))
result(dict(
    bases=[c.__name__ for c in z.Heightmap.__bases__],
    nbVertices=vec(hm.getNbVertices()), nbCells=vec(hm.getNbCells()), maxCoord=vec(hm.maxCoord),
    heights=hm.getHeights(), colors=sorted({c.rgba for c in hm.getColors()}), ncolors=len(hm.getColors()),
    ids=hm.getTextureIDs(), nav=hm.getNavigation(),
    flags=[hm.wireframe, hm.noNormalInShader, hm.smoothNormals, hm.smoothColors], offset=vec(hm.originOffset),
    listed=hm in window.getElements(),
    positional=err(lambda: z.Heightmap(window, nbCells=z.iVec2(1, 1))) is not None))
""")
    assert res["bases"] == ["Component"]
    assert res["nbVertices"] == [3, 4] and res["nbCells"] == [2, 3] and res["maxCoord"] == [2.0, 3.0]
    assert res["heights"] == [0.0] * 12
    assert res["colors"] == [[64, 135, 45, 255]] and res["ncolors"] == 12
    assert res["ids"] == [-1] * 6 and res["nav"] == [True] * 6
    assert res["flags"] == [False, False, True, False] and res["offset"] == [0, 0, 0]
    assert res["listed"] and res["positional"]


def test_refusals_and_mended_faults():
    res = child("""
hm = z.Heightmap(window, z.iVec2(2, 3))
cases = {
    "none window": lambda: z.Heightmap(None, z.iVec2(1, 1)),
    "short heights": lambda: z.Heightmap(window, z.iVec2(2, 3), [0.0] * 11),
    "long ids": lambda: z.Heightmap(window, z.iVec2(2, 3), [0.0] * 12, [-1] * 7),
    "negative": lambda: z.Heightmap(window, z.iVec2(-1, 3)),
    "too many cells": lambda: z.Heightmap(window, z.iVec2(89478486, 1)),
    "wrapping count": lambda: z.Heightmap(window, z.iVec2(65536, 65536)),
    "setHeights": lambda: hm.setHeights([1.0] * 13),
    "setColors": lambda: hm.setColors([z.Color()] * 11),
    "setTextureIDs": lambda: hm.setTextureIDs([0] * 5),
    "setNavigation": lambda: hm.setNavigation([True] * 5),
    "resize negative": lambda: hm.resize(z.iVec2(3, -2)),
    "float for int": lambda: hm.setTextureID(z.iVec2(0, 0), 1.0),
}
out = {k: err(f) for k, f in cases.items()}
out["unchanged"] = [hm.getHeights() == [0.0] * 12, len(hm.getColors()), hm.getTextureIDs(), hm.getNavigation(),
                    vec(hm.getNbCells())]
window.run(0)   # the loop's end clears the GL context
out["no context"] = err(lambda: z.Heightmap(window, z.iVec2(1, 1)))
hm.setHeight(z.iVec2(1, 1), 5.0)
out["resize no context"] = err(lambda: hm.resize(z.iVec2(4, 4)))
out["after"] = [vec(hm.getNbCells()), hm.getHeights()[5]]
result(out)
""")
    wrong = "Wrong size of argument, expected size "
    assert res["none window"][0] == "TypeError"
    assert res["short heights"] == ["IndexError", wrong + "12"]
    assert res["long ids"] == ["IndexError", wrong + "6"]
    for k in ("negative", "too many cells", "wrapping count", "resize negative"):
        assert res[k][0] == "ValueError", k
    assert res["setHeights"] == ["IndexError", wrong + "12"]
    assert res["setColors"] == ["IndexError", wrong + "12"]
    assert res["setTextureIDs"] == ["IndexError", wrong + "6"]
    assert res["setNavigation"] == ["IndexError", wrong + "6"]
    assert res["float for int"][0] == "TypeError"
    assert res["unchanged"] == [True, 12, [-1] * 6, [True] * 6, [2, 3]]
    guard = "Trying to access OpenGL functions without having a valid gl context. Please create a Window."
    assert res["no context"] == ["RuntimeError", guard]
    assert res["resize no context"] == ["RuntimeError", guard]
    assert res["after"] == [[2, 3], 5.0]


def test_storage_order_and_bilinear_heights():
    res = child("""
# 1 x 1 grid: h(0,0)=0, h(0,1)=2, h(1,0)=1, h(1,1)=3
one = z.Heightmap(window, z.iVec2(1, 1), [0.0, 2.0, 1.0, 3.0])
pts = [(0.5, 0.5), (0.25, 0.0), (0.0, 0.0), (0.0, 0.75), (0.999, 0.0), (1.0, 0.5), (0.5, 1.0), (-0.01, 0.5),
       (float("nan"), 0.5)]
h1 = {repr(p): one.getHeight(z.Vec2(*p)) for p in pts}
# 3 x 4 cells with h = 10 x + y: storage index x * 5 + y
hm = z.Heightmap(window, z.iVec2(3, 4), [10.0 * x + y for x in range(4) for y in range(5)])
corners = [[hm.getHeight(z.Vec2(x, y)) for y in range(4)] for x in range(3)]
mids = [hm.getHeight(z.Vec2(1.5, 2.0)), hm.getHeight(z.Vec2(2.0, 0.5)), hm.getHeight(z.Vec2(0.5, 3.5))]
hm.setHeight(z.iVec2(3, 4), -7.0)   # the last vertex
hm.setHeight(z.iVec2(4, 0), 99.0)   # outside: nothing
hm.setHeight(z.iVec2(1, 2), 50.0)
hs = hm.getHeights()
result(dict(h1=h1, corners=corners, mids=mids, last=hs[19], at12=hs[1 * 5 + 2], n=len(hs), has99=99.0 in hs))
""")
    h1 = res["h1"]
    assert h1["(0.5, 0.5)"] == 1.5 and h1["(0.25, 0.0)"] == 0.25
    assert h1["(0.0, 0.0)"] == 0.0 and h1["(0.0, 0.75)"] == 1.5
    assert h1["(0.999, 0.0)"] == pytest.approx(0.999)
    # the last vertex column and row, negatives and NaN are outside
    assert h1["(1.0, 0.5)"] == 0.0 and h1["(0.5, 1.0)"] == 0.0 and h1["(-0.01, 0.5)"] == 0.0
    assert h1["(nan, 0.5)"] == 0.0
    assert res["corners"] == [[10.0 * x + y for y in range(4)] for x in range(3)]
    assert res["mids"] == [17.0, 20.5, 8.5]
    assert res["last"] == -7.0 and res["at12"] == 50.0 and res["n"] == 20 and not res["has99"]


def test_range_checked_queries_navigation_and_normals():
    res = child("""
hm = window.create(z.Heightmap, z.iVec2(3, 2))
hm.setColor(z.iVec2(0, 1), z.Color(1, 2, 3, 4))
hm.setColor(z.iVec2(3, 2), z.Color(9, 9, 9, 9))     # last vertex: stored, never read by getColor
hm.setTextureID(z.iVec2(2, 1), 4)                   # cell index 2 * 2 + 1
hm.setTextureID(z.iVec2(3, 0), 8)                   # not a cell: nothing
hm.setIsNavigable(z.iVec2(1, 0), False)
hm.setIsNavigable(z.iVec2(0, 2), False)             # not a cell
out = dict(
    color=hm.getColor(z.Vec2(0.7, 1.2)).rgba, colorEdge=hm.getColor(z.Vec2(3.0, 1.0)).rgba,
    colorLast=hm.getColors()[3 * 3 + 2].rgba, ids=hm.getTextureIDs(),
    idInside=hm.getTextureID(z.Vec2(2.5, 1.9)), idOutside=hm.getTextureID(z.Vec2(-1.0, 0.0)),
    nav=hm.getNavigation(), navQ=[hm.getIsNavigable(z.Vec2(1.2, 0.3)), hm.getIsNavigable(z.Vec2(0.2, 0.3)),
                                  hm.getIsNavigable(z.Vec2(3.0, 0.0))],
    outside=[hm.isOutsideBounds(z.Vec2(*p)) for p in [(0, 0), (2.99, 1.99), (3, 0), (0, 2), (-0.001, 1)]],
    normalsOutside=[vec(hm.getVertexNormal(z.iVec2(4, 0))), vec(hm.getCellNormal(z.Vec2(3.0, 0.0)))])
hm.setNavigation([True, False] * 3)
out["nav2"] = hm.getNavigation()
# normals follow the heights at the next update: the plane h = x
hm.setHeights([float(x) for x in range(4) for y in range(3)])
out["before"] = vec(hm.getVertexNormal(z.iVec2(1, 1)))
window.run(1)
out["after"] = [vec(hm.getVertexNormal(z.iVec2(x, y))) for x in range(4) for y in range(3)]
out["cell"] = vec(hm.getCellNormal(z.Vec2(1.5, 0.5)))
result(out)
""")
    assert res["color"] == [1, 2, 3, 4] and res["colorEdge"] == [0, 0, 0, 0] and res["colorLast"] == [9, 9, 9, 9]
    assert res["ids"] == [-1, -1, -1, -1, -1, 4]
    assert res["idInside"] == 4 and res["idOutside"] == 0
    assert res["nav"] == [True, True, False, True, True, True]
    assert res["navQ"] == [False, True, False]
    assert res["outside"] == [False, False, True, True, True]
    assert res["normalsOutside"] == [[0, 0, 1], [0, 0, 1]]
    assert res["nav2"] == [True, False] * 3
    assert res["before"] == [0, 0, 1]
    for n in res["after"]:
        assert n == pytest.approx([-0.70710677, 0, 0.70710677], abs=1e-6)
    assert res["cell"] == pytest.approx([-2 / 3, 0, 2 / 3], abs=1e-6)


@pytest.mark.parametrize("start, rect, expect", [
    # grow a 2 x 2 grid to 4 x 4: old data at the same coordinates
    ((2, 2), (0, 0, 4, 4), "grow"),
    # the middle cell of a 3 x 3 grid
    ((3, 3), (1, 1, 1, 1), "crop"),
    # shift a 2 x 2 grid by one column
    ((2, 2), (-1, 0, 3, 2), "shift"),
])
def test_resize(start, rect, expect):
    sx, sy = start
    res = child(f"""
sx, sy = {sx}, {sy}
hm = z.Heightmap(window, z.iVec2(sx, sy), [100.0 * x + y for x in range(sx + 1) for y in range(sy + 1)],
                 [10 * x + y for x in range(sx) for y in range(sy)])
for x in range(sx + 1):
    for y in range(sy + 1):
        hm.setColor(z.iVec2(x, y), z.Color(x, y, 7, 255))
hm.setNavigation([(x + y) % 2 == 0 for x in range(sx) for y in range(sy)])
hm.resize(z.iVec4(*{rect!r}))
n = hm.getNbVertices()
result(dict(nbCells=vec(hm.getNbCells()),
            heights=[[hm.getHeights()[x * n.y + y] for y in range(n.y)] for x in range(n.x)],
            colors=[[list(hm.getColors()[x * n.y + y].rgba) for y in range(n.y)] for x in range(n.x)],
            ids=hm.getTextureIDs(), nav=hm.getNavigation(), normals=len([1 for x in range(n.x) for y in range(n.y)
                                                                         if vec(hm.getVertexNormal(z.iVec2(x, y)))])))
""")
    ox, oy, nx, ny = rect
    green = [64, 135, 45, 255]
    assert res["nbCells"] == [nx, ny]
    assert res["normals"] == (nx + 1) * (ny + 1)
    for x in range(nx + 1):
        for y in range(ny + 1):
            i, j = x + ox, y + oy
            old = 0 <= i <= sx and 0 <= j <= sy
            assert res["heights"][x][y] == (100.0 * i + j if old else 0.0), (x, y)
            assert res["colors"][x][y] == ([i, j, 7, 255] if old else green), (x, y)
    for x in range(nx):
        for y in range(ny):
            i, j = x + ox, y + oy
            old = 0 <= i < sx and 0 <= j < sy
            assert res["ids"][x * ny + y] == (10 * i + j if old else -1), (x, y)
            assert res["nav"][x * ny + y] == ((i + j) % 2 == 0 if old else True), (x, y)


def test_textures(tmp_path):
    res = child(f"""
folder = {str(tmp_path)!r}
os.chdir(folder)
write_png("a.png", 4, 4, lambda x, y: (255, 0, 0, 255))
write_png("b.png", 2, 2, lambda x, y: (0, 255, 0, 255))
hm = z.Heightmap(window, z.iVec2(2, 2), [0.0] * 9, [-1, 0, 1, 5])
out = dict(noneYet=[hm.getTexture(z.Vec2(-1.0, 0.0)) is None, hm.getTexture(0) is None])
a = hm.loadTexture("a.png")
out["indices"] = [a, hm.loadTexture("a.png"), hm.loadTexture("./a.png"), hm.loadTexture("b.png")]
out["missing"] = err(lambda: hm.loadTexture("missing.png"))
out["count"] = sum(hm.getTexture(i) is not None for i in range(-1, 6))
t0 = hm.getTexture(0)
out["t0"] = [t0.filePath, hm.getTexture(2).filePath, hm.getTexture(-1) is None, hm.getTexture(3) is None]
out["byPos"] = [hm.getTexture(z.Vec2(*p)) is None for p in [(0.5, 0.5), (1.5, 1.5)]]
out["cells"] = [hm.getTexture(z.Vec2(0.5, 1.5)).filePath, hm.getTexture(z.Vec2(1.5, 0.5)).filePath]
out["outside"] = hm.getTexture(z.Vec2(9.0, 9.0)).filePath
window.run(1)   # draws ids -1, 0, 1 and 5 (no such texture)
result(out)
""")
    assert res["noneYet"] == [True, True]
    assert res["indices"] == [0, 0, 1, 2]
    assert res["missing"][0] == "RuntimeError"
    assert res["count"] == 3
    assert res["t0"] == ["a.png", "b.png", True, True]
    assert res["byPos"] == [True, True]            # id -1 and id 5 give None
    assert res["cells"] == ["a.png", "./a.png"]
    assert res["outside"] == "a.png"               # outside reads id 0


def test_drawn_frame_matches_geometry_through_depth_read_back():
    res = child("""
import zirvprobe
W, H = 160, 120
n = 16
heights = [2.0 * math.sin(x * 0.5) + math.cos(y * 0.4) * 1.5 for x in range(n + 1) for y in range(n + 1)]
hm = window.create(z.Heightmap, z.iVec2(n, n), heights)
hm.originOffset = z.Vec3(2.0, -1.0, 0.5)
cam = window.camera
eye, look = (-6.0, -8.0, 14.0), (9.0, 8.0, 1.0)
cam.targetPosition = z.Vec3(*eye)
cam.targetDirection = z.Vec3(*[b - a for a, b in zip(eye, look)])
pixels = [(80, 60), (60, 75), (105, 55), (65, 55), (95, 85)]
seen = []

class Reader(zirvprobe.Probe):
    def update(self, ms, camera):   # reads the previous frame's depth
        seen.append([vec(camera.screenToWorldPos(z.iVec2(*p))) for p in pixels])

window.create(Reader)
window.run(3)
result(dict(points=seen[-1], frames=len(seen), heights=heights, pixels=pixels, eye=eye, look=look))
""")
    assert res["frames"] >= 2
    n, heights, eye, look = 16, res["heights"], res["eye"], res["look"]

    def h(i, j):
        return heights[i * (n + 1) + j]

    def surface(x, y):
        # the drawn mesh: two triangles per cell, split along (1, 0)-(0, 1)
        i, j = int(x), int(y)
        fx, fy = x - i, y - j
        if fx + fy <= 1:
            return h(i, j) + fx * (h(i + 1, j) - h(i, j)) + fy * (h(i, j + 1) - h(i, j))
        return h(i + 1, j + 1) + (1 - fx) * (h(i, j + 1) - h(i + 1, j + 1)) + (1 - fy) * (h(i + 1, j) - h(i + 1, j + 1))

    def sub(a, b): return [p - q for p, q in zip(a, b)]
    def dot(a, b): return sum(p * q for p, q in zip(a, b))
    def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    def unit(a):
        length = dot(a, a) ** 0.5
        return [p / length for p in a]

    f = unit(sub(look, eye))
    r = unit(cross(f, [0, 0, 1]))
    u = cross(r, f)
    t = __import__("math").tan(__import__("math").radians(22.5))
    W, H = 160, 120
    for (px, py), (wx, wy) in zip(res["pixels"], res["points"]):
        gx, gy = wx - 2.0, wy + 1.0           # undo originOffset to reach grid coordinates
        assert 0 <= gx < n and 0 <= gy < n, (px, py, wx, wy)
        p = [wx, wy, surface(gx, gy) + 0.5]
        v = sub(p, eye)
        sx = (dot(v, r) / dot(v, f) / (t * W / H) + 1) / 2 * W
        sy = (1 - dot(v, u) / dot(v, f) / t) / 2 * H
        assert sx == pytest.approx(px, abs=1.5) and sy == pytest.approx(py, abs=1.5), (px, py, sx, sy, wx, wy, p)
