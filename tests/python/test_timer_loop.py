"""Timers fired by Window.run, with the tick count driven by the fake clock."""
import json

import pytest

from conftest import run_child

# A window whose loop is paced by a probe component: its per-frame hook,
# which runs after the timer manager's, advances the fake clock by the next
# entry of `frames` and closes the window when they are used up. The first
# frame starts at START and runs no step. Callbacks made with `rec` log
# (name, simulation time, ticks since START).
PRELUDE = """
import json, sys
import fakesdl
import zirvengine as z
import zirvprobe

START = {start}
fakesdl.set_ticks(START)
ctx = z.Context()
win = z.Window_(z.iVec2(64, 64))
win.minFPSForAcceleratedSim = 0
log = []

def rec(name):
    return lambda: log.append((name, win.simulationTime, fakesdl.ticks() - START))

class Driver(zirvprobe.Probe):
    def __init__(self, window, frames):
        zirvprobe.Probe.__init__(self, window)
        self.frames = list(frames)

    def update(self, frameTime, camera):
        if self.frames:
            fakesdl.advance(self.frames.pop(0))
        else:
            win.close()

tm = win.create(z.TimerManager)

def run(frames):
    win.create(Driver, frames)
    win.run()
    print(json.dumps(log))
"""


def loop_log(body, start=10000):
    proc = run_child(PRELUDE.format(start=start) + body, fake_sdl=True)
    return json.loads(proc.stdout.splitlines()[-1])


def times(log, name, index):
    return [entry[index] for entry in log if entry[0] == name]


def test_simulation_timers_fire_at_their_steps():
    log = loop_log("""
tm.addTimer(rec("once"), 0.1, False)
tm.addTimer(rec("every16"), 0.016, True)
tm.addTimer(rec("every10"), 0.01, True)
tm.addTimer(rec("tick"), 0, True)
tm.addTimer(rec("tickOnce"), 0.0009, False)
tm.addTimer(rec("a"), 0.05, False)
tm.addTimer(rec("b"), 0.03, False)
tm.addTimer(rec("c"), 0.05, False)
run([16] * 8)  # one 16 ms step per frame: simulation times 16 .. 128
""")
    sim = lambda name: times(log, name, 1)
    assert sim("once") == [112]  # first step strictly after 100
    # due exactly at a step: waits for the next one, then catches up
    assert sim("every16") == [32, 32, 64, 64, 96, 96, 128, 128]
    assert sim("every10") == [16, 32, 32, 48, 64, 64, 80, 80, 96, 112, 112, 128]
    assert sim("tick") == [16, 32, 48, 64, 80, 96, 112, 128]
    assert sim("tickOnce") == [16]
    # due together: in the order they were added
    assert [(n, t) for n, t, _ in log if n in "abc"] == [("b", 32), ("a", 64), ("c", 64)]


# Past 2^31 ms a 32-bit signed tick count goes negative; past 2^32 SDL's
# 32-bit tick count wraps.
@pytest.mark.parametrize("start", [10000, 2**31 - 500, 2**32 - 500])
def test_absolute_timers_fire_at_their_frames(start):
    log = loop_log("""
tm.addAbsoluteTimer(rec("second"), 1.0, True)
tm.addAbsoluteTimer(rec("once"), 0.1, False)
tm.addAbsoluteTimer(rec("tick"), 0, True)
tm.addAbsoluteTimer(rec("tickOnce"), 0, False)
run([500, 500, 3490, 510, 1, 16])
""", start=start)
    ticks = lambda name: times(log, name, 2)
    assert ticks("tick") == [0, 500, 1000, 4490, 5000, 5001, 5017]
    assert ticks("tickOnce") == [0]
    assert ticks("once") == [500]
    # due at 1000: not in the frame at 1000; the long frame then owes four
    # calls (1000, 2000, 3000, 4000) and leaves it due at 5000
    assert ticks("second") == [4490] * 4 + [5001]


def test_absolute_timers_do_not_follow_the_simulation():
    log = loop_log("""
win.paused = True
tm.addAbsoluteTimer(rec("second"), 0.05, True)
tm.addTimer(rec("sim"), 0, True)
run([40, 40, 40])
""")
    assert times(log, "sim", 1) == []
    assert times(log, "second", 2) == [80, 120]


def test_cancel():
    log = loop_log("""
def selfCancelling():
    log.append(("self", win.simulationTime, fakesdl.ticks() - START))
    if len(times("self")) == 2:
        selfTimer.cancel()

def times(name):
    return [e for e in log if e[0] == name]

selfTimer = tm.addAbsoluteTimer(selfCancelling, 0.1, True)
victim = tm.addAbsoluteTimer(rec("victim"), 0.2, True)
tm.addAbsoluteTimer(lambda: victim.cancel(), 0.15, False)
tm.addAbsoluteTimer(rec("before"), 0.1, True).cancel()

# a callable that only its timer holds, dropping that hold from inside
class Once:
    def __init__(self):
        self.data = [1, 2, 3]
    def __call__(self):
        self.timer.cancel()
        log.append(("held", sum(self.data), 0))
once = Once()
once.timer = tm.addTimer(once, 0, True)
del once

run([3000, 16, 500])
""")
    # 29 catch-up calls were owed in the long frame
    assert [t for n, _, t in log if n == "self"] == [3000, 3000]
    assert [e for e in log if e[0] in ("victim", "before")] == []
    assert [e for e in log if e[0] == "held"] == [["held", 6, 0]]


def test_callbacks_adding_timers():
    log = loop_log("""
def spawn():
    log.append(("spawner", win.simulationTime, 0))
    tm.addTimer(rec("spawned"), 0, False)
    tm.addTimer(rec("later"), 0.02, False)
    tm.addAbsoluteTimer(rec("absolute"), 0.02, False)
tm.addTimer(spawn, 0, False)
run([16, 16, 16])
""")
    # the new every-pass timer runs in the same pass; the others when due
    assert [(n, s) for n, s, _ in log] == [("spawner", 16), ("spawned", 16), ("later", 48), ("absolute", 48)]
    assert times(log, "absolute", 2) == [48]


@pytest.mark.parametrize("period", [0, 0.05])
def test_timer_error_leaves_run_after_closing(period):
    proc = run_child(PRELUDE.format(start=1000) + f"""
def bad():
    raise ValueError("boom at %d" % win.simulationTime)
badTimer = tm.addTimer(bad, {period}, False)
tm.addTimer(rec("same pass"), {period}, False)
win.create(Driver, [16] * 10)
try:
    win.run()
except ValueError as e:
    print(json.dumps([str(e), log, badTimer.isActive(), win.getSDLWindow()]))
""", fake_sdl=True)
    message, log, active, sdl_window = json.loads(proc.stdout.splitlines()[-1])
    assert message == ("boom at 16" if period == 0 else "boom at 64")
    assert log == []  # the rest of the pass was skipped
    assert active  # a failing callback keeps its timer active
    assert sdl_window == 0
    assert "Closing window" in proc.stderr


def test_timer_manager_in_a_window():
    proc = run_child("""
import gc, json
import zirvengine as z

ctx = z.Context()
win = z.Window_(z.iVec2(64, 64))
out = {}
tm = win.create(z.TimerManager)
out["type"] = type(tm).__name__
out["window"] = tm.window is win
out["none for no callback"] = tm.addTimer(z.Timer()) is None
t = z.Timer(lambda: None, 1.0, True, False)
out["same object"] = tm.addTimer(t) is t
out["new timer"] = type(tm.addTimer(lambda: None, 0.5, False)).__name__
out["absolute"] = tm.addAbsoluteTimer(lambda: None, 0.5, True).tickRate
unset = z.Timer()
unset.callback = lambda: None
try:
    tm.addTimer(unset)
except ValueError as e:
    out["negative"] = str(e)

alone = z.TimerManager(win)
del win
gc.collect()
try:
    alone.addTimer(lambda: None, 1.0, False)
except RuntimeError as e:
    out["no window"] = str(e)
out["absolute without window"] = alone.addAbsoluteTimer(lambda: None, 1.0, False) is not None
print(json.dumps(out))
""")
    out = json.loads(proc.stdout.splitlines()[-1])
    assert out == {
        "type": "TimerManager",
        "window": True,
        "none for no callback": True,
        "same object": True,
        "new timer": "Timer",
        "absolute": 500,
        "negative": "The timer tick rate cannot be negative",
        "no window": "Cannot add a simulation timer: the timer manager's window no longer exists",
        "absolute without window": True,
    }
