"""Context, window and the main loop, each case in a child process."""
import pytest

from conftest import run_for_result

PRELUDE = """
import json, math, sys
import zirvengine as z
import zirvprobe

class Probe(zirvprobe.Probe):
    # Logs its hooks into `log`; optional callables run inside them.
    def __init__(self, window, name, log, step=None, frame=None, render=None):
        super().__init__(window)
        self.name, self.log = name, log
        self.onStep, self.onFrame, self.onRender = step, frame, render
    def updateSimulation(self, ms):
        self.log.append([self.name, "step", ms])
        if self.onStep: self.onStep(self)
    def update(self, ms, camera):
        self.log.append([self.name, "frame", ms])
        if self.onFrame: self.onFrame(self)
    def render(self, camera):
        self.log.append([self.name, "render"])
        if self.onRender: self.onRender(self)
"""


def child(code, **kw):
    return run_for_result(PRELUDE + code, **kw)


def info_lines(stderr):
    return [l[len("INFO: "):] for l in stderr.splitlines() if l.startswith("INFO: ")]


def test_start_up_and_shut_down_log_lines():
    _, proc = child("""
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
w.run(0)
assert w.getSDLWindow() == 0
del w
del ctx
""")
    assert info_lines(proc.stderr) == [
        "Initializing Zirv Engine", "Creating window", "Running", "Closing window", "Shutting down Zirv Engine"]


def test_window_defaults_and_sizes():
    res, _ = child("""
ctx = z.Context()
w = z.Window_()
sizes = [[w.windowSize.x, w.windowSize.y]]
props = [w.simulationStepTime, w.simulationSpeedFactor, w.minFPSForAcceleratedSim, w.paused,
         w.frameTime, w.simulationTime, w.dpiZoom]
cam = w.camera.getViewportSize
w2 = z.Window_(z.iVec2(640, 480))
w3 = z.Window_(z.iVec4(10, 20, -1, 300))
sizes += [[w2.windowSize.x, w2.windowSize.y], [w3.windowSize.x, w3.windowSize.y]]
w.windowSize = z.iVec2(320, 200)
sizes.append([w.windowSize.x, w.windowSize.y])
cam2 = w.camera.getViewportSize
c = z.Camera()
w.camera = c
result(dict(sizes=sizes, props=props, cam=[cam.x, cam.y], cam2=[cam2.x, cam2.y], same=w.camera is c,
            newcam=[c.getViewportSize.x, c.getViewportSize.y], sdl=w.getSDLWindow() != 0,
            display=list((lambda r: (r.x, r.y, r.z > 0, r.w > 0))(z.Context.getDisplayRect()))))
""")
    assert res["sizes"] == [[1024, 768], [640, 480], [1024, 300], [320, 200]]
    assert res["props"] == [16, 1.0, 30.0, False, 0, 0, 1.0]
    assert res["cam"] == [1024, 768] and res["cam2"] == [320, 200]
    assert res["same"] and res["newcam"] == [320, 200] and res["sdl"]
    assert res["display"] == [0, 0, True, True]


def test_refusals():
    res, _ = child("""
out = {}
def attempt(name, f):
    try:
        f()
        out[name] = "ok"
    except Exception as e:
        out[name] = [type(e).__name__, str(e).splitlines()[0] if str(e) else ""]

attempt("no context", lambda: z.Window_(z.iVec2(64, 48)))
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
def setter(attr, value):
    return lambda: setattr(w, attr, value)
for attr, values in [("simulationStepTime", [0, -5, 1.5]),
                     ("simulationSpeedFactor", [math.nan, math.inf, -1.0, 0.0, 2.5]),
                     ("minFPSForAcceleratedSim", [math.nan, -math.inf, -1.0, 0.0, 60])]:
    for v in values:
        attempt(f"{attr}={v}", setter(attr, v))
attempt("windowSize 0", setter("windowSize", z.iVec2(0, 10)))
attempt("camera None", setter("camera", None))
attempt("size 0", lambda: z.Window_(z.iVec2(64, 0)))
attempt("flags -1", lambda: z.Window_(z.iVec2(64, 48), -1))
attempt("steps float", lambda: w.run(1.0))
attempt("steps big", lambda: w.run(2**31))
attempt("display 99", lambda: z.Context.getDisplayRect(99))
attempt("display -1", lambda: z.Context.getDisplayRect(-1))
out["after"] = [w.simulationStepTime, w.simulationSpeedFactor, w.minFPSForAcceleratedSim]
result(out)
""")
    assert res.pop("no context") == ["RuntimeError", "Trying to create a window without having initialized Zirv, "
                                     "please create a Context object in the same scope as the window"]
    assert res.pop("camera None") == ["ValueError", "Invalid Camera object"]
    assert res.pop("after") == [16, 2.5, 60.0]
    expected_ok = {"simulationSpeedFactor=0.0", "simulationSpeedFactor=2.5", "minFPSForAcceleratedSim=0.0",
                   "minFPSForAcceleratedSim=60", "simulationStepTime=1.5"}
    for name, outcome in res.items():
        if name in expected_ok - {"simulationStepTime=1.5"}:
            assert outcome == "ok", name
        elif name == "display 99":
            assert outcome[0] == "RuntimeError", name
        elif name in ("flags -1", "steps float", "steps big", "simulationStepTime=1.5", "display -1"):
            assert outcome[0] == "TypeError", name
        else:
            assert outcome[0] == "ValueError", name


W = "zirvengine.Window_"


@pytest.mark.parametrize("name, getter, setter", [
    # field properties
    ("simulationStepTime", f"(self: {W}) -> int", f"(self: {W}, arg0: int) -> None"),
    ("simulationSpeedFactor", f"(self: {W}) -> float", f"(self: {W}, arg0: float) -> None"),
    ("minFPSForAcceleratedSim", f"(self: {W}) -> float", f"(self: {W}, arg0: float) -> None"),
    ("paused", f"(self: {W}) -> bool", f"(self: {W}, arg0: bool) -> None"),
    # getter properties
    ("windowSize", f"(arg0: {W}) -> zirvengine.iVec2", f"(arg0: {W}, arg1: zirvengine.iVec2) -> None"),
    ("frameTime", f"(arg0: {W}) -> int", None),
])
def test_property_signatures(name, getter, setter):
    import zirvengine as z
    prop = getattr(z.Window_, name)
    assert prop.fget.__doc__.splitlines()[0] == getter
    assert (prop.fset.__doc__.splitlines()[0] if prop.fset else None) == setter


# Frame times are made exact with the fake clock: a probe advances it inside
# a hook. Steps take no measurable time unless a case says otherwise.
STEPS = """
import fakesdl
fakesdl.set_ticks(1000)
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
log = []
frames = []
def advance(ms):
    def hook(p):
        fakesdl.advance(ms)
    return hook
def count_steps():
    # steps per frame, from the log
    per, n = [], 0
    for entry in log:
        if entry[1] == "step" and entry[0] == "clock": n += 1
        elif entry[1] == "frame" and entry[0] == "clock": per.append(n); n = 0
    return per
"""


@pytest.mark.parametrize("speed, frame_ms, expected", [
    (1.0, 40, [0, 2, 3, 2]),     # 8 ms stay in the accumulator, then are used
    (2.0, 40, [0, 5, 5, 5]),
    (0.0, 40, [0, 0, 0, 0]),
    (0.5, 16, [0, 0, 1, 0]),
])
def test_steps_per_frame(speed, frame_ms, expected):
    res, _ = child(STEPS + f"""
w.minFPSForAcceleratedSim = 0
w.simulationSpeedFactor = {speed}
clock = w.create(Probe, "clock", log, None, None, advance({frame_ms}))
n = [0]
def stop(p):
    n[0] += 1
    if n[0] == {len(expected)}: w.close()
w.create(Probe, "stopper", log, None, stop)
w.run()
result(dict(per=count_steps(), simulationTime=w.simulationTime, frameTime=w.frameTime))
""", fake_sdl=True)
    assert res["per"] == expected
    assert res["simulationTime"] == 16 * sum(expected)
    assert res["frameTime"] == frame_ms


def test_pause_stops_simulated_time_but_not_frames():
    res, _ = child(STEPS + """
w.minFPSForAcceleratedSim = 0
clock = w.create(Probe, "clock", log, None, None, advance(20))
def control(p):
    frames.append(w.frameTime)
    if len(frames) == 3: w.paused = True
    if len(frames) == 6: w.close()
w.create(Probe, "control", log, None, control)
w.run()
result(dict(per=count_steps(), frames=frames, simulationTime=w.simulationTime))
""", fake_sdl=True)
    # 20 ms frames with 16 ms steps: 0, 1, 1 steps, then paused with 8 ms left over
    assert res["per"] == [0, 1, 1, 0, 0, 0]
    assert res["frames"] == [0, 20, 20, 20, 20, 20]
    assert res["simulationTime"] == 32


# Frame 1 renders for `render_ms`; frame 2 holds ten times that (speed 10) in
# 16 ms steps, each taking `step_ms`.
@pytest.mark.parametrize("min_fps, step_ms, render_ms, expected", [
    # limit 1000/30 ms: after 30 ms of rendering the estimate may reach 3 ms but not 4
    (30, 1, 30, [0, 2]),
    (30, 0, 30, [0, 18]),      # steps that take no time are never dropped
    (0, 5, 32, [0, 20]),       # no limit: every step the accumulator holds runs
])
def test_drop_rule_from_render_time_and_estimate(min_fps, step_ms, render_ms, expected):
    res, _ = child(STEPS + f"""
w.simulationSpeedFactor = 10
w.minFPSForAcceleratedSim = {min_fps}
state = {{"frame": 0}}
def render(p):
    state["frame"] += 1
    if state["frame"] == 1: fakesdl.advance({render_ms})
    else: w.close()
clock = w.create(Probe, "clock", log, advance({step_ms}), None, render)
w.run()
result(dict(per=count_steps(), simulationTime=w.simulationTime))
""", fake_sdl=True)
    assert res["per"] == expected
    assert res["simulationTime"] == 16 * sum(expected)


def test_speed_change_during_steps_drops_the_rest():
    res, _ = child(STEPS + """
w.minFPSForAcceleratedSim = 0
calls = []
def step(p):
    calls.append(w.simulationTime)
    if len(calls) == 1: w.simulationSpeedFactor = 1.5
def render(p):
    if len(calls): w.close()
    fakesdl.advance(64)
clock = w.create(Probe, "clock", log, step, None, render)
w.run()
result(dict(per=count_steps(), accumulator_left=w.simulationTime))
""", fake_sdl=True)
    assert res["per"] == [0, 1]
    assert res["accumulator_left"] == 16


def test_hook_order_and_create_at():
    res, _ = child(STEPS + """
w.minFPSForAcceleratedSim = 0
a = w.create(Probe, "a", log, None, None, advance(16))
b = w.createAt(Probe, 0, "b", log)
made = []
def spawn(p):
    if not made:
        made.append(w.create(Probe, "c", log))
a.onStep = spawn
w.run(2)
result(log)
""", fake_sdl=True)
    assert res == [
        ["b", "frame", 0], ["a", "frame", 0], ["b", "render"], ["a", "render"],
        ["b", "step", 16], ["a", "step", 16],           # c is created here...
        ["b", "frame", 16], ["a", "frame", 16], ["c", "frame", 16],   # ...and first seen by the next visit
        ["b", "render"], ["a", "render"], ["c", "render"],
        ["b", "step", 16], ["a", "step", 16], ["c", "step", 16],
        ["b", "frame", 16], ["a", "frame", 16], ["c", "frame", 16],
        ["b", "render"], ["a", "render"], ["c", "render"],
    ]


def test_run_bounded_by_steps_finishes_its_frame():
    res, proc = child(STEPS + """
w.minFPSForAcceleratedSim = 0
clock = w.create(Probe, "clock", log, None, None, advance(48))
w.run(5)
result(dict(log=log[-3:], steps=sum(1 for e in log if e[1] == "step"), simulationTime=w.simulationTime,
            closed=w.getSDLWindow() == 0))
""", fake_sdl=True)
    assert res["steps"] == 5 and res["simulationTime"] == 80 and res["closed"]
    # the frame of the fifth step still ran its per-frame and render hooks
    assert res["log"] == [["clock", "step", 16], ["clock", "frame", 48], ["clock", "render"]]


def test_close_from_a_per_frame_hook_and_before_run():
    res, proc = child("""
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
log = []
w.create(Probe, "p", log, None, lambda p: w.close())
w.run()
first = list(log)
w2 = z.Window_(z.iVec2(64, 48))
log2 = []
w2.create(Probe, "q", log2)
w2.close()
w2.run()
result(dict(first=first, second=log2))
""")
    assert [e[1] for e in res["first"]] == ["frame", "render"]
    assert res["second"] == []
    # nothing of the windows outlives the script: the engine shuts down at its end
    assert info_lines(proc.stderr)[-4:] == ["Requested close", "Running", "Closing window", "Shutting down Zirv Engine"]


@pytest.mark.parametrize("hook", ["step", "frame", "render"])
def test_exception_from_a_hook_leaves_run_after_the_close_sequence(hook):
    res, proc = child(f"""
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
def boom(p):
    raise KeyError("boom")
w.simulationSpeedFactor = 1000
hooks = dict(step=None, frame=None, render=None)
hooks["{hook}"] = boom
w.create(Probe, "p", [], hooks["step"], hooks["frame"], hooks["render"])
try:
    w.run()
except KeyError as e:
    print("INFO: caught " + str(e), file=sys.stderr)
out = dict(closed=w.getSDLWindow() == 0)
for f in (lambda: w.run(), lambda: w.windowSize, lambda: setattr(w, "camera", z.Camera())):
    try:
        f()
        out.setdefault("refused", []).append(False)
    except RuntimeError:
        out.setdefault("refused", []).append(True)
result(out)
""")
    assert res == {"closed": True, "refused": [True, True, True]}
    assert info_lines(proc.stderr)[-3:] == ["Closing window", "caught 'boom'", "Shutting down Zirv Engine"]


def test_run_while_running_is_refused():
    res, _ = child("""
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
errors = []
def again(p):
    try:
        w.run(1)
    except RuntimeError as e:
        errors.append(str(e))
    w.close()
w.create(Probe, "p", [], None, again)
w.run()
result(errors)
""")
    assert res == ["Cannot call Window::run while the window is already running. Try using a Timer instead"]


def test_second_window_after_the_first_loop_and_read_back():
    res, _ = child("""
ctx = z.Context()
w1 = z.Window_(z.iVec2(64, 48))
w1.run(1)
w2 = z.Window_(z.iVec2(80, 60))
del w1                        # its GL objects belong to an ended context
cam = w2.camera
cam.targetPosition = z.Vec3(0.0, 0.0, 10.0)
cam.targetDirection = z.Vec3(1.0, 0.0, -1.0)
w2.run(3)
w3 = z.Window_(z.iVec2(80, 60))
cam = w3.camera
cam.targetPosition = z.Vec3(0.0, 0.0, 10.0)
cam.targetDirection = z.Vec3(1.0, 0.0, -1.0)
seen = []
w3.create(Probe, "p", [], None, None, lambda p: seen.append(cam.screenToWorldPos(z.iVec2(40, 30))))
w3.run(2)
p = seen[-1]
result([p.x, p.y])
""")
    # nothing drawn: the cleared depth is the far plane, 1000 along the view axis
    assert res[0] == pytest.approx(1000 / 2 ** 0.5, abs=2)
    assert res[1] == pytest.approx(0.0, abs=0.5)


def test_context_may_end_before_its_window():
    _, proc = child("""
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
del ctx                       # SDL stays up while the window needs it
w.run(2)
other = z.Context()
third = z.Context()
del other                     # two live contexts: ending one keeps SDL up
w2 = z.Window_(z.iVec2(32, 32))
w2.run(1)
print("done")
""")
    assert proc.stdout.strip().endswith("done")


@pytest.mark.parametrize("resize", [
    "pass",
    "w.camera.getViewportSize = z.iVec2(32, 24)",     # the script replaces the scene frame buffer
    "w.windowSize = z.iVec2(48, 40)",
    "w.camera = z.Camera()",
])
def test_window_shows_the_scene_frame_buffer(resize):
    # The render hook paints the scene red; the next frame, before it clears
    # anything, reads the window's own frame buffer back.
    res, _ = child(f"""
import ctypes
gl = ctypes.CDLL("libOpenGL.so.0")
gl.glClearColor.argtypes = [ctypes.c_float] * 4
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
{resize}
seen = []
def paint(p):
    gl.glClearColor(1.0, 0.0, 0.0, 1.0)
    gl.glClear(0x4000)
    gl.glClearColor(0.0, 0.0, 0.0, 0.0)
def look(p):
    pixel = (ctypes.c_ubyte * 4)()
    gl.glReadPixels(10, 10, 1, 1, 0x1908, 0x1401, pixel)   # GL_RGBA, GL_UNSIGNED_BYTE
    seen.append(list(pixel))
w.create(Probe, "p", [], None, look, paint)
w.run(3)
result(seen[-1])
""")
    assert res == [255, 0, 0, 255]
