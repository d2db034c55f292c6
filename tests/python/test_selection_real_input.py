"""The demo's selection controls under real input (Xvfb, SDL's x11 driver and
xdotool): a left click on a unit reaches the listener as a click, which picks
the unit, selects it and has its text shown; a right click then sends it to
the terrain point under the mouse."""
import shutil

import pytest

from conftest import ROOT, child_result

pytestmark = pytest.mark.skipif(not (shutil.which("Xvfb") and shutil.which("xdotool")),
                                reason="needs Xvfb and xdotool")

CHILD = f"""
import random, subprocess, sys, types
sys.path.insert(0, {ROOT + '/examples'!r})
import zirvengine as z
import eventscene as es
from camera import orbit_camera
from demo_selection import add_selection

def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)

class Walker(z.Unit):
    pass

out = {{}}
ctx = z.Context()
window = z.Window_(z.iVec4(0, 0, 320, 240))
terrain = window.create(z.Heightmap, z.iVec2(16, 16))
units = window.create(z.UnitManager, terrain)
units.baseUnitSizeFactor = 0.2
walker = units.create(Walker, z.UnitAsset(z.Color(40, 90, 220, 255), z.iVec2(20, 30)), z.Vec2(8, 8))
ui = window.create(z.UIManager_)
events = window.create(z.EventManager_)
timers = window.create(z.TimerManager)
camera = orbit_camera(window, terrain, events, timers)
camera.aim2DPosition = z.Vec2(8, 8)
camera.radius = 14.0
walkers = types.SimpleNamespace(units=units, walkers=[walker], random=random.Random(1))
selector = add_selection(window, walkers, camera, events, timers)
command = z.iVec2(60, 200)

def aim():
    r = walker.screenRect
    out["rect"] = [r.x, r.y, r.z, r.w]
    xdo("mousemove", r.x + r.z // 2, r.y + r.w // 2)

def selected():
    out["selection"] = [u is walker for u in selector.selection]
    out["elements"] = [type(e).__name__ for e in ui.getElements()]
    xdo("mousemove", command.x, command.y)

def commanded():
    t, want = walker.getTargetPosition(), camera.screenToWorldPos(command)
    out["target"] = [round(t.x, 3), round(t.y, 3)]
    out["under_mouse"] = [round(want.x, 3), round(want.y, 3)]

frames = [None] * 24
frames[4] = aim
frames[6] = lambda: xdo("mousedown", 1)
frames[8] = lambda: xdo("mouseup", 1)
frames[11] = selected
frames[13] = lambda: xdo("mousedown", 3)
frames[15] = lambda: xdo("mouseup", 3)
frames[18] = commanded
window.create(es.Script, frames)
window.run()
result(out)
"""


def test_real_click_selects_the_unit_and_a_right_click_commands_it(display):
    out = child_result(CHILD, timeout=60, env={"SDL_VIDEODRIVER": "x11", "DISPLAY": display})
    assert out["rect"][2] > 4 and out["rect"][3] > 4, out
    assert out["selection"] == [True], out
    assert out["elements"].count("InGameText") == 1, out
    assert out["target"] == out["under_mouse"], out
