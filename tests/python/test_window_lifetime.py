"""Nothing of a window outlives it once the script lets go: its elements, their
Python objects and the cycles that run through the engine."""
import os

import pytest

from conftest import ROOT, child_result, run_child

PRELUDE = """
import gc, weakref
import zirvengine as z
import zirvprobe

class Probe(zirvprobe.Probe):
    # Keeps its window, as scripts do; logs the hooks the engine calls.
    def __init__(self, window, log):
        super().__init__(window)
        self.win, self.log = window, log
    def update(self, ms, camera):
        self.log.append("frame")

class Listener(z.EventListener_):
    def __init__(self, manager, window):
        super().__init__(manager)
        self.win = window
    def handleEvent_(self, window, event):
        return False

class Panel(z.UIElement):
    def __init__(self, ui, window):
        z.UIElement.__init__(self, ui)
        self.win = window

class Walker(z.Unit):
    def __init__(self, manager, asset, position, window):
        z.Unit.__init__(self, manager, asset, position)
        self.win = window

import os, tempfile
os.chdir(tempfile.mkdtemp())      # the overlay writes its settings file here
ctx = z.Context()
"""


def test_the_shipped_repro_leaves_no_terrain_behind():
    proc = run_child(open(os.path.join(ROOT, "tests", "data", "repro", "window_lifetime.py")).read())
    assert "terrains alive after their windows: 0 of 50;" in proc.stdout


# Each builds window `w` and returns the Python objects to watch; `w` is in
# every cycle through the engine that a case makes.
@pytest.mark.parametrize("scene", [
    pytest.param("return [w, w.create(z.Heightmap, z.iVec2(16, 16))]", id="terrain"),
    pytest.param("return [w, w.create(Probe, log)]", id="subclass keeping its window"),
    pytest.param("em = w.create(z.EventManager_)\n    return [w, em, em.create(Listener, w)]",
                 id="listener keeping its window"),
    pytest.param("tm = w.create(z.TimerManager)\n    tm.addTimer(lambda: w.paused, 0.0, True)\n    return [w, tm]",
                 id="looping timer closing over its window"),
    pytest.param("ui = w.create(z.UIManager_)\n    return [w, ui, ui.create(Panel, w)]", id="overlay element keeping its window"),
    pytest.param("um = w.create(z.UnitManager, w.create(z.Heightmap, z.iVec2(4, 4)))\n"
                 "    return [w, um, um.create(Walker, z.UnitAsset(), z.Vec2(1, 1), w)]", id="unit keeping its window"),
    pytest.param("tm = w.create(z.TimerManager)\n"
                 "    tm.addAbsoluteTimer(lambda: w.paused, 0.01, True)\n"
                 "    em = w.create(z.EventManager_)\n"
                 "    return [w, tm, em, em.create(Listener, w), w.create(Probe, log), w.create(z.Heightmap, z.iVec2(4, 4))]",
                 id="all together"),
])
def test_python_objects_die_with_their_window(scene):
    res = child_result(PRELUDE + f"""
def build(log):
    w = z.Window_(z.iVec2(32, 24))
    {scene}

def scene(ran):
    log = []
    objects = build(log)
    w, refs = objects[0], [weakref.ref(o) for o in objects]
    del objects
    gc.collect()                  # what the window still needs survives a collection
    alive = sum(r() is not None for r in refs)
    if ran:
        w.run(3)
    del w
    gc.collect()
    return dict(alive_before=alive, alive_after=sum(r() is not None for r in refs), total=len(refs))

result([scene(False), scene(True)])
""")
    for r in res:
        assert r["alive_before"] == r["total"]
        assert r["alive_after"] == 0


def test_subclass_hooks_run_while_only_the_window_holds_them():
    res = child_result(PRELUDE + """
w = z.Window_(z.iVec2(32, 24))
log = []
w.create(Probe, log)              # the script keeps no reference
em = w.create(z.EventManager_)
em.create(Listener, w)
del em
gc.collect()
w.run(2)
result(dict(frames=len(log) > 0, listeners=[type(e).__name__ for e in w.getElements()[1].getElements()]))
""")
    assert res == dict(frames=True, listeners=["Listener"])


def test_an_element_the_script_keeps_outlives_its_window():
    res = child_result(PRELUDE + """
w = z.Window_(z.iVec2(32, 24))
p = w.create(Probe, [])
p.mark = 7
wr = weakref.ref(w)
del w
p.win = None
gc.collect()
result(dict(window=wr() is None, mark=p.mark, manager=p.manager is None))
""")
    assert res == dict(window=True, mark=7, manager=True)


def test_a_thousand_windows_and_more_in_one_process():
    # Each window makes and ends the GL context; the driver's library must stay
    # loaded in between, or its reloads corrupt the process after about 1000.
    res = child_result(PRELUDE + """
for i in range(1100):
    z.Window_(z.iVec2(16, 16))
last = z.Window_(z.iVec2(16, 16))
last.run(2)
result("ran")
""")
    assert res == "ran"
