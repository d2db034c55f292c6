"""Unit assets from Python: constructors and fields in-process; loading, the
palette table and context changes in child processes."""
import math
import os
import shutil
import subprocess

import pytest

import zirvengine as z
from conftest import ROOT, child_result

MAKE_SPRITES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(z.__file__))), "make_sprites")
GUARD = "Trying to access OpenGL functions without having a valid gl context. Please create a Window."


@pytest.fixture(scope="module")
def sprites(tmp_path_factory):
    """The demo's generated sprite files: walker.slp, house.slp, tree.slp."""
    out = tmp_path_factory.mktemp("sprites")
    subprocess.run([MAKE_SPRITES, str(out)], check=True)
    return out


def test_constructors_in_overload_order():
    assert z.UnitAsset().assetPaths == []
    assert z.UnitAsset(z.Color(255, 0, 0, 255), z.iVec2(7, 9)).assetPaths == []
    assert z.UnitAsset("a.png").assetPaths == ["a.png"]
    assert z.UnitAsset(["a.png", "b.slp"]).assetPaths == ["a.png", "b.slp"]
    a = z.UnitAsset()
    assert a.unitID == -1 and not a.isLoaded() and not a.textureExists(0)
    paths = a.assetPaths
    paths.append("x")
    assert a.assetPaths == [], "the property gives a copy"
    a.assetPaths = ["p"]
    a.unitID = 12
    assert (a.assetPaths, a.unitID) == (["p"], 12)
    with pytest.raises(TypeError):
        z.UnitAsset(path="a.png")
    assert isinstance(z.AnimatedUnitAsset([], [], []), z.UnitAsset)


@pytest.mark.parametrize("paths, delays, expected", [
    (["a", "b"], [0.5, 1.25, 3.0], [500, 1250]),
    (["a", "b"], [], [0, 0]),
    (["a", "b", "c"], [0.251], [250, 0, 0]),  # single precision: 0.251 * 1000 truncates to 250
    (["a"] * 4, [math.nan, math.inf, -math.inf, 1e10], [0, 2**31 - 1, -2**31, 2**31 - 1]),
])
def test_replay_delays_in_milliseconds(paths, delays, expected):
    a = z.AnimatedUnitAsset(paths, [1.0], delays)
    assert a.replayDelays == expected
    assert a.animDurations == [1.0]
    assert [a.getReplayDelay(i) for i in range(len(paths))] == expected


def test_animation_fields_and_queries_before_load():
    a = z.AnimatedUnitAsset(["a", "b"], [1.0], [])
    a.replayDelays = [7, 8, 9]
    assert a.replayDelays == [7, 8, 9]
    with pytest.raises(TypeError):
        a.replayDelays = [1.5]
    # Before a load there are no frames: no steps, default durations 0.
    assert [a.getNbSteps(i) for i in (0, 1)] == [0, 0]
    assert [a.getAnimDuration(i) for i in (0, 1)] == [1.0, 0.0]
    assert a.getFrameDurationMs(0) == 0
    assert a.getReplayDelay(2) == 9
    for query in (a.getNbSteps, a.getFrameDurationMs, a.getAnimDuration):
        for i in (-1, 2):
            with pytest.raises(IndexError, match=f"Animation index out of range: {i}"):
                query(i)


LOADS = """
import zirvengine as z
ctx = z.Context()
"""


def test_load_errors_reach_python_before_the_context_check(tmp_path, sprites):
    raw = bytearray((sprites / "house.slp").read_bytes())
    raw[32 + 12:32 + 16] = (7).to_bytes(4, "little")
    (tmp_path / "raw.slp").write_bytes(bytes(raw))
    raw[32 + 12:32 + 16] = (0x70000).to_bytes(4, "little")
    (tmp_path / "bad.slp").write_bytes(bytes(raw))
    (tmp_path / "short.slp").write_bytes(bytes(raw[:100]))
    res = child_result(LOADS + f"""
root = {str(tmp_path)!r}
result([err(lambda p=p: z.UnitAsset(p).load()) for p in [
    root + "/missing.slp", root + "/raw.slp", root + "/bad.slp", root + "/short.slp",
    {str(sprites / 'house.slp')!r}, ""]])
""")
    bad = str(tmp_path / "bad.slp")
    assert res == [
        ["RuntimeError", f"Error loading SLP file {tmp_path}/missing.slp"],
        ["RuntimeError", "Error when processing SLP palette: raw 32-bits values not supported yet"],
        ["RuntimeError", f"Error when processing SLP: {bad} \nCouldn't read palette 458752"],
        ["RuntimeError", f"Error loading SLP file {tmp_path}/short.slp: "
                         "the row tables of frame 0 lie beyond the end of the file"],
        ["RuntimeError", GUARD],
        ["RuntimeError", GUARD],
    ]


WINDOW = LOADS + """
window = z.Window_(z.iVec2(64, 48))
"""


def test_entry_kinds_and_animation_after_load(sprites):
    res = child_result(WINDOW + f"""
s = {str(sprites)!r}
placeholder = z.UnitAsset()
placeholder.load()
walker = z.AnimatedUnitAsset([s + "/walker.slp", s + "/house.slp", ""], [], [0.5])
z.UnitAsset.load(walker)  # dispatched to the animated load
mixed = z.UnitAsset([s + "/house.slp", "", s + "/tree.slp"])
mixed.load()
before = mixed.isLoaded()
mixed.assetPaths = mixed.assetPaths + ["more"]
appended = mixed.isLoaded()
mixed.assetPaths = mixed.assetPaths[:1]
result(dict(
    placeholder=[placeholder.assetPaths, placeholder.isLoaded(), placeholder.textureExists(0)],
    steps=[walker.getNbSteps(i) for i in range(3)],
    durations=walker.animDurations,
    frameMs=[walker.getFrameDurationMs(i) for i in range(3)],
    delays=[walker.getReplayDelay(i) for i in range(3)],
    textures=[walker.textureExists(i) for i in range(4)],
    mixed=[before, appended, mixed.isLoaded(), mixed.textureExists(0), mixed.textureExists(2)],
    index=err(lambda: walker.getNbSteps(3))))
""")
    assert res["placeholder"] == [[""], True, False]
    # Walker: 40 stored frames, 8 directions of 8 steps; house and placeholder: one frame each.
    assert res["steps"] == [8, 0, 0]
    assert res["durations"] == pytest.approx([8 / 25, 0, 0])
    assert res["frameMs"] == [40, 0, 0]
    assert res["delays"] == [500, 0, 0]
    assert res["textures"] == [True, True, False, False]
    assert res["mixed"] == [True, False, False, True, False]
    assert res["index"] == ["IndexError", "Animation index out of range: 3"]


def test_palettes_are_read_once_per_process(tmp_path, sprites):
    root = tmp_path / "root"
    shutil.copytree(os.path.join(ROOT, "res", "palettes"), root / "res" / "palettes")
    res = child_result(WINDOW + f"""
import os, shutil
first = z.UnitAsset({str(sprites / 'walker.slp')!r})
first.load()
shutil.rmtree({str(root / 'res')!r})
second = z.UnitAsset({str(sprites / 'tree.slp')!r})
second.load()
result([first.isLoaded(), second.isLoaded()])
""", env={"ZIRV_SOURCE_PATH": str(root)})
    assert res == [True, True]


def test_unset_source_path_is_reported_and_retried(sprites):
    res = child_result(WINDOW + f"""
import os
root = os.environ.pop("ZIRV_SOURCE_PATH")
a = z.UnitAsset({str(sprites / 'walker.slp')!r})
failed = err(a.load)
os.environ["ZIRV_SOURCE_PATH"] = root
a.load()
result([failed, a.isLoaded()])
""")
    assert res[0][0] == "RuntimeError" and res[0][1].startswith("The environment variable ZIRV_SOURCE_PATH is not set")
    assert res[1] is True


def test_asset_of_an_ended_window_reloads_under_the_next(sprites):
    res = child_result(LOADS + f"""
a = z.AnimatedUnitAsset([{str(sprites / 'walker.slp')!r}], [], [])
first = z.Window_(z.iVec2(64, 48))
a.load()
loaded = a.isLoaded()
first.run(1)
ended = [a.isLoaded(), a.textureExists(0)]
second = z.Window_(z.iVec2(64, 48))
stale = a.isLoaded()
a.load()
result([loaded, ended, stale, a.isLoaded(), a.getNbSteps(0)])
""")
    assert res == [True, [False, False], False, True, 8]
