"""A real click, drag and long click: Xvfb, SDL's x11 driver and xdotool."""
import ast
import shutil

import pytest

pytestmark = pytest.mark.skipif(not (shutil.which("Xvfb") and shutil.which("xdotool")),
                                reason="needs Xvfb and xdotool")

CHILD = """
import subprocess
import time
import zirvengine as z
import eventscene as es

def xdo(*args):
    return lambda: subprocess.run(["xdotool", *map(str, args)], check=True)

frames = [None] * 40
frames[2] = xdo("mousemove", 100, 100)
frames[5] = xdo("mousedown", 1)
frames[8] = xdo("mouseup", 1)                      # click
frames[11] = xdo("mousemove", 200, 50)
frames[13] = xdo("mousedown", 1)
frames[16] = xdo("mousemove", 230, 50)             # 30 px: drag begins
frames[18] = xdo("mousemove", 250, 60)
frames[21] = xdo("mouseup", 1)
frames[24] = xdo("mousemove", 50, 150)
frames[26] = xdo("mousedown", 1)
frames[28] = lambda: time.sleep(0.6)               # held: long click at the end of this frame
frames[31] = xdo("mouseup", 1)

log = []
ctx = z.Context()
window = z.Window_(z.iVec4(0, 0, 320, 240))
script = window.create(es.Script, frames)
manager = window.create(z.EventManager_)
manager.create(es.Recorder, log, script)
window.run()
# button events carry no rel fields: their bytes 28 on are not compared
print(repr([e[1:] if "DRAG_" in e[1] and e[1] != "DRAG_END" else e[1:4]
            for e in log if e[1] not in ("MOTION", "DOWN", "UP")]))
"""


def test_real_click_drag_and_long_click(child, display):
    out = child(CHILD, timeout=60, env={"SDL_VIDEODRIVER": "x11", "DISPLAY": display})
    synthesised = ast.literal_eval(out.stdout.strip().splitlines()[-1])
    assert synthesised == [
        ("CLICK", 100, 100),
        ("DRAG_BEGIN", 230, 50, 30, 0), ("DRAG_MOTION", 250, 60, 20, 10), ("DRAG_END", 250, 60),
        ("LONG_CLICK_BEGIN", 50, 150), ("LONG_CLICK_END", 50, 150)]
