"""The user-interface overlay: its manager, its elements and their frames.

Each case runs in a child process (the overlay's contexts and the element
counter are process-wide) whose working folder is the test's temporary one,
since Dear ImGui reads and writes its settings file "imgui.ini" there.
"""
import shutil

import pytest

from conftest import child_result

PRELUDE = """
import os, sys
os.chdir(sys.argv[1])
import zirvengine as z
import zirvprobe

nan, inf = float("nan"), float("inf")

class Rec(z.UIElement):
    # Logs (frame, name) when built; `action(self)` runs inside buildFrame.
    def __init__(self, ui, name, log, counter, action=None):
        z.UIElement.__init__(self, ui)
        self.name, self.log, self.counter, self.action = name, log, counter, action
    def buildFrame(self):
        self.log.append([self.counter.frames, self.name])
        if self.action:
            self.action(self)

def scene(frames, size=(320, 240)):
    # A window closing after `frames` frames, and its overlay.
    ctx = z.Context()
    w = z.Window_(z.iVec2(*size))
    counter = w.create(zirvprobe.FrameCounter, frames)
    return ctx, w, counter, w.create(z.UIManager_)

# An overlay ends when it leaves its window's list and the script drops it:
#     ui.delete(); del ui
"""


def ui_result(tmp_path, code, **kw):
    return child_result(PRELUDE + code, args=(str(tmp_path),), **kw)


def test_frames_built_from_python_elements(tmp_path):
    res = ui_result(tmp_path, """
log = []
ctx, w, counter, ui = scene(3)
def first(e):
    if counter.frames == 1:
        e.manager.create(Rec, "new", log, counter)      # built from the next frame on
    if counter.frames == 2:
        later.delete()                                 # later in the list: still built now
        off.enabled = True
a = ui.create(Rec, "a", log, counter, first)
later = ui.create(Rec, "later", log, counter)
off = ui.create(Rec, "off", log, counter)
off.enabled = False
ui.createAt(Rec, 0, "front", log, counter)
class Quiet(z.UIElement):
    pass
ui.create(Quiet)
w.run()
result(dict(log=log, frames=counter.frames, window=a.window is w, manager=a.manager is ui))
""")
    assert res["frames"] == 3 and res["window"] and res["manager"]
    assert res["log"] == [
        [1, "front"], [1, "a"], [1, "later"],
        [2, "front"], [2, "a"], [2, "later"], [2, "off"], [2, "new"],
        [3, "front"], [3, "a"], [3, "off"], [3, "new"]]


def test_an_empty_overlay_builds_and_draws_every_frame(tmp_path):
    res = ui_result(tmp_path, """
ctx, w, counter, ui = scene(5)
w.run()
result(counter.frames)
""")
    assert res == 5


def test_element_ids_defaults_and_property_copies(tmp_path):
    res = ui_result(tmp_path, """
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
ui = w.create(z.UIManager_)
class Sub(z.UIElement):
    pass
a = ui.create(z.UIElement)
b = ui.create(Sub)
a.delete()
c = z.UIElement(ui)
d = ui.create(z.InGameText)
e = ui.create(z.DebugFPS)
out = dict(ids=[a.id, b.id, c.id, d.id, e.id], types=[type(a).__name__, type(b).__name__],
           position=[b.position.x, b.position.y], pivot=[b.pivot.x, b.pivot.y], enabled=b.enabled)
p = b.position
p.x = 5.0
out["copy"] = b.position.x
b.position = z.Vec2(3.0, 4.0)
b.pivot = z.Vec2(0.5, 1.0)
b.enabled = False
out["set"] = [b.position.x, b.position.y, b.pivot.x, b.pivot.y, b.enabled]
try:
    b.id = "x"
except AttributeError:
    out["id_read_only"] = True
result(out)
""")
    assert res["ids"] == ["0", "1", "2", "3", "4"]
    assert res["types"] == ["UIElement", "Sub"]
    assert res["position"] == [-3.4028234663852886e+38] * 2
    assert res["pivot"] == [0.0, 0.0] and res["enabled"] is True
    assert res["copy"] == -3.4028234663852886e+38
    assert res["set"] == [3.0, 4.0, 0.5, 1.0, False]
    assert res["id_read_only"]


def test_refusals_and_a_new_overlay_after_the_first(tmp_path):
    res = ui_result(tmp_path, """
out = {}
def attempt(name, f):
    try:
        f()
        out[name] = None
    except Exception as e:
        out[name] = [type(e).__name__, str(e)]
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
attempt("manager None", lambda: z.UIManager_(None))
ui = w.create(z.UIManager_)
for cls in (z.UIElement, z.InGameText, z.DebugFPS):
    attempt(cls.__name__ + " None", lambda: cls(None))
attempt("second", lambda: w.create(z.UIManager_))
attempt("second elsewhere", lambda: z.UIManager_(z.Window_(z.iVec2(32, 32))))
w.run(1)
attempt("DebugFPS after the loop", lambda: ui.create(z.DebugFPS))
ui.delete()
del ui
attempt("ended loop", lambda: z.UIManager_(w))
w2 = z.Window_(z.iVec2(64, 48))
attempt("ended loop, new context", lambda: z.UIManager_(w))
counter = w2.create(zirvprobe.FrameCounter, 2)
attempt("after the first", lambda: w2.create(z.UIManager_))
w2.run()
out["frames"] = counter.frames
ui2 = w2.getElements()[-1]
del w2, counter
attempt("DebugFPS without a window", lambda: ui2.create(z.DebugFPS))
result(out)
""")
    assert res.pop("frames") == 2
    for cls in ("manager", "UIElement", "InGameText", "DebugFPS"):
        assert res[cls + " None"][0] == "TypeError"
    assert res["DebugFPS after the loop"] == ["RuntimeError", "The window is closed: its loop has ended"]
    assert res["DebugFPS without a window"] == ["RuntimeError", "The UIManager's window no longer exists"]
    assert res["second"] == res["second elsewhere"] == ["RuntimeError", "Only one UIManager can exist at a time"]
    assert res["ended loop"] == res["ended loop, new context"] == ["RuntimeError", "Trying to access OpenGL functions without having a valid gl "
                                                 "context. Please create a Window."]
    assert res["after the first"] is None


def test_exception_in_build_frame_leaves_run_and_the_next_run_works(tmp_path):
    res = ui_result(tmp_path, """
log = []
ctx, w, counter, ui = scene(10)
def boom(e):
    if counter.frames == 2:
        raise KeyError("boom")
ui.create(Rec, "a", log, counter, boom)
ui.create(Rec, "b", log, counter)
out = {}
try:
    w.run()
except KeyError as e:
    out["error"] = str(e)
out["closed"] = w.getSDLWindow() == 0
out["first"] = log[:]
ui.delete()
del ui
del log[:]
ctx2, w2, counter2, ui2 = scene(3)
ui2.create(Rec, "c", log, counter2)
w2.run()
out["second"] = log
result(out)
""")
    assert res["error"] == "'boom'" and res["closed"]
    assert res["first"] == [[1, "a"], [1, "b"], [2, "a"]]
    assert res["second"] == [[1, "c"], [2, "c"], [3, "c"]]


UNSET = None
PLACEMENTS = [
    # position, pivot, expected top-left of an 80 x 40 window
    (UNSET, (0.0, 0.0), (60.0, 60.0)),                     # Dear ImGui's own place for a new window
    ((100.0, 50.0), (0.0, 0.0), (100.0, 50.0)),
    ((100.0, 50.0), (0.5, 1.0), (60.0, 10.0)),
    ((100.0, 50.0), (1.0, 1.0), (20.0, 10.0)),
    ((-3.4028234663852886e+38, 30.0), (0.0, 0.0), (-1e7, 30.0)),   # one component unset counts as set
    ((float("nan"), 30.0), (0.0, 0.0), (60.0, 60.0)),      # not a place: Dear ImGui's
    ((100.0, 50.0), (float("inf"), 0.0), (100.0 - 80e3, 50.0)),
]


@pytest.mark.parametrize("position, pivot, expected", PLACEMENTS)
def test_window_position_and_pivot(tmp_path, position, pivot, expected):
    res = ui_result(tmp_path, f"""
ctx, w, counter, ui = scene(3)
win = ui.create(zirvprobe.OverlayWindow, "probe", 80.0, 40.0)
position, pivot = {position!r}, {pivot!r}
if position is not None:
    win.position = z.Vec2(*position)
win.pivot = z.Vec2(*pivot)
w.run()
result(win.state)
""")
    assert res == [*expected, 80.0, 40.0, True]


def test_a_position_applies_only_to_its_own_element(tmp_path):
    # A Python element opens no window of its own; its position must not move
    # the next element's window. Disabling hides a window; settings are saved.
    res = ui_result(tmp_path, """
log = []
ctx, w, counter, ui = scene(6)
def toggle(e):
    shown.append(win.state[4] if win.state else False)
    win.enabled = counter.frames != 3
shown = []
py = ui.create(Rec, "py", log, counter, toggle)
py.position = z.Vec2(200.0, 150.0)
win = ui.create(zirvprobe.OverlayWindow, "probe", 80.0, 40.0)
w.run()
out = dict(rect=win.state[:4], shown=shown + [win.state[4]])
ui.delete()
del ui
with open("imgui.ini") as f:
    out["ini"] = f.read()
result(out)
""")
    assert res["rect"] == [60.0, 60.0, 80.0, 40.0]
    assert res["shown"] == [False, True, True, False, True, True, True]
    assert "[Window][probe]\nPos=60,60\nSize=80,40\n" in res["ini"]


def test_debug_fps_defaults_and_live_screen_position(tmp_path):
    res = ui_result(tmp_path, """
ctx = z.Context()
w = z.Window_(z.iVec2(1024, 768))
ui = w.create(z.UIManager_)
fps = ui.create(z.DebugFPS)
out = dict(start=[fps.screenPosition.x, fps.screenPosition.y], tickRate=fps.tickRate)
view = fps.screenPosition
view.x = 5
fps.tickRate = 0.0
out["after"] = [fps.screenPosition.x, fps.screenPosition.y, fps.tickRate]
result(out)
""")
    assert res == dict(start=[984, 256], tickRate=pytest.approx(0.2, abs=1e-8), after=[5, 256, 0.0])


def test_statistics_appear_after_the_first_period(tmp_path):
    # Fake ticks: the first frame lasts 0 ms (no sample), every later one 16 ms,
    # so the 200 ms period ends in frame 14. A Python subclass's buildFrame is
    # never called: the engine's frame builder draws.
    res = ui_result(tmp_path, """
import fakesdl
called = []
class Mine(z.DebugFPS):
    def buildFrame(self):
        called.append(1)
class Watch(z.UIElement):
    def buildFrame(self):
        if first[0] is None and zirvprobe.windowState(self, "##%s.4" % fps.id) is not None:
            first[0] = counter.frames
class Tick(zirvprobe.Probe):
    def update(self, ms, camera):
        times.append(ms)
        fakesdl.advance(16)
first, times = [None], []
fakesdl.set_ticks(1000)
ctx = z.Context()
w = z.Window_(z.iVec2(1024, 768))
w.create(Tick)
counter = w.create(zirvprobe.FrameCounter, 20)
ui = w.create(z.UIManager_)
fps = ui.create(Mine)
watch = ui.create(Watch)
w.run()
result(dict(first=first[0], times=times[:3], called=called,
            windows=[zirvprobe.windowState(watch, "##%s.%d" % (fps.id, k))[:2] for k in (0, 4)]))
""", fake_sdl=True)
    assert res["times"] == [0, 16, 16]
    assert res["first"] == 14
    assert res["called"] == []
    # "62.50" and the widest label ("Sim speed factor") at 7 pixels a character
    assert res["windows"] == [[984.0 - 35, 256.0], [984.0 - (112 + 80), 256.0]]


@pytest.mark.skipif(not (shutil.which("Xvfb") and shutil.which("xdotool")), reason="needs Xvfb and xdotool")
def test_real_clicks_on_and_beside_overlay_windows(tmp_path, display):
    # The plain window lies at (20, 20), 120 x 80 pixels. The event manager comes
    # first, so the interface sees each press in the frame that polls it.
    # The pointer moves by SDL's warp, which SDL's global pointer state (read
    # by Dear ImGui's backend) follows at once; the clicks come from xdotool.
    res = ui_result(tmp_path, """
import ctypes
import subprocess
import eventscene as es

def xdo(*args):
    return lambda: subprocess.run(["xdotool", *map(str, args)], check=True)

es.sdl.SDL_WarpMouseInWindow.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
def warp(x, y):
    return lambda: es.sdl.SDL_WarpMouseInWindow(window.getSDLWindow(), x, y)

def end_overlay():
    global ui
    ui.delete()
    del ui

frames = [None] * 32
frames[2] = warp(60, 60)
frames[6] = xdo("click", 1)            # on the overlay window: claimed
frames[10] = warp(150, 165)
frames[13] = xdo("click", 1)           # on the statistics' labels: they take no input
frames[16] = warp(250, 200)
frames[19] = xdo("click", 1)           # beside every window: the listeners get it
frames[22] = end_overlay
frames[25] = warp(60, 60)
frames[28] = xdo("click", 1)           # no overlay any more
log = []
ctx = z.Context()
window = z.Window_(z.iVec4(0, 0, 320, 240))
script = window.create(es.Script, frames)
manager = window.create(z.EventManager_)
ui = window.create(z.UIManager_)
win = ui.create(zirvprobe.OverlayWindow, "overlay", 120.0, 80.0)
win.position = z.Vec2(20.0, 20.0)
fps = ui.create(z.DebugFPS)
fps.screenPosition = z.iVec2(300, 150)     # labels from (108, 150), about 128 x 81
fps.tickRate = 0.0
manager.create(es.Recorder, log, script)
window.run()
result([e[1:4] for e in log if e[1] in ("DOWN", "UP", "CLICK")])
""", timeout=60, env={"SDL_VIDEODRIVER": "x11", "DISPLAY": display})
    assert res == [["DOWN", 150, 165], ["UP", 150, 165], ["CLICK", 150, 165],
                   ["DOWN", 250, 200], ["UP", 250, 200], ["CLICK", 250, 200],
                   ["DOWN", 60, 60], ["UP", 60, 60], ["CLICK", 60, 60]]
