"""Units and their manager: creation, targets, the simulation step, animations,
delegates and UnitVector. Each case runs in a child process with a window."""

import pytest

from conftest import ROOT, child_result

PRELUDE = f"""
import gc, math, os, sys, tempfile
sys.path.insert(0, {ROOT + '/examples'!r})
import zirvengine as z
from childtools import err, vec
from terrain import write_png

ctx = z.Context()
window = z.Window_(z.iVec2(800, 600))
window.minFPSForAcceleratedSim = 0
hm = window.create(z.Heightmap, z.iVec2(9, 9))   # 10 x 10 vertices, W = H = 9
um = window.create(z.UnitManager, hm)
tm = window.create(z.TimerManager)               # after um: sees each step's result

def every_step(f):
    tm.addTimer(f, 0.0, True)

class Counter:
    def __init__(self):
        self.calls = []
    def __call__(self, *args):
        self.calls.append([vec(a) for a in args])

TMP = tempfile.mkdtemp()

def animated(lines_per_layer, durations, delays=(), layers=1):
    # One sheet per layer, frames of 4 x 6 pixels side by side; five stored
    # directions of n frames each become eight by mirroring.
    paths = []
    for l in range(layers):
        n = lines_per_layer
        image = os.path.join(TMP, f"sheet{{l}}_{{n}}.png")
        write_png(image, 4 * max(n, 1), 6, lambda x, y: (x * 8 % 256, y * 40, l * 80, 255))
        listing = os.path.join(TMP, f"frames{{l}}_{{n}}.txt")
        with open(listing, "w") as f:
            f.write("".join(f"{{4 * j}},0,4,6,2,5\\n" for j in range(n)))
        paths.append(image + ":" + listing)
    return z.AnimatedUnitAsset(paths, list(durations), list(delays))

class Soldier(z.Unit):
    pass
"""


def child(code, **kw):
    return child_result(PRELUDE + code, **kw)


def test_creation_through_the_manager():
    res = child("""
plain = z.UnitAsset()
a = um.create(Soldier, plain, z.Vec2(1.5, 2.5))
b = um.createAt(Soldier, 0, plain, z.Vec2(3, 3))
c = um.createAt(z.Unit, 1, plain, z.Vec2(4, 4))
out = dict(
    loaded=plain.isLoaded(), cls=type(a).__name__, listed=[u is x for u, x in zip(um.getElements(), [b, c, a])],
    position=vec(a.position), asset=a.asset is plain,
    plain=[a.canBeSelected, a.currentAnimFrame, a.currentAnimationOrientation, a.currentTexture,
           a.currentSprite, a.numSprites, a.numTextures, a.speed, vec(a.direction), a.sizeFactor, a.type,
           a.lineOfSight, a.targetAcceptanceRadius, a.stopOnReachTarget, a.animPaused, a.shouldDisplayGauge,
           a.displayablePercentageValue, vec(a.displayableValueColor), a.displayableText],
    orientation=0 <= a._orientation <= 360,
)
um.baseUnitSizeFactor = 0.25
out["size"] = um.create(Soldier, plain, z.Vec2(1, 1)).sizeFactor
count = len(um.getElements())
out["refused"] = [err(lambda: um.create(Soldier)), err(lambda: um.create(Soldier, None, z.Vec2(1, 1))),
                  err(lambda: um.create(Soldier, "asset", z.Vec2(1, 1))),
                  err(lambda: um.create(Soldier, z.UnitAsset("missing.png"), z.Vec2(1, 1)))]
out["count"] = len(um.getElements()) - count
anim = animated(5, [0.5])
out["animated"] = [anim.isLoaded(), um.create(Soldier, anim, z.Vec2(1, 1)).canBeSelected, anim.isLoaded()]
anim.assetPaths = ["missing.png"]      # a reload would fail now
out["loaded once"] = err(lambda: um.create(Soldier, anim, z.Vec2(2, 1)))
out["fields"] = [z.UnitManager.__bases__[0].__name__, z.UnitManager.__bases__[1].__name__, um.heightmap is hm,
                 um.unitsCanWrapAroundWorld]
result(out)
""")
    assert res["loaded"] and res["cls"] == "Soldier" and res["listed"] == [True] * 3
    assert res["position"] == [1.5, 2.5] and res["asset"]
    assert res["plain"] == [False, -1, -1, 0, 0, 1, 1, 0.0, [0, 0], 1.0, -1, 0.0, 0.5, False, False, True, 0.0,
                            [0, 0, 0, 0], ""]
    assert res["orientation"] and res["size"] == 0.25
    refused = res["refused"]
    assert refused[0][0] == "IndexError"
    assert refused[1] == ["ValueError", "Invalid UnitAsset object"]
    assert refused[2][0] in ("RuntimeError", "TypeError")
    assert refused[3][0] == "RuntimeError"
    assert res["count"] == 0
    assert res["animated"] == [False, True, True] and res["loaded once"] is None
    assert res["fields"] == ["Component", "Manager", True, False]


def test_direct_construction_refusals():
    res = child("""
loaded = z.UnitAsset(); um.create(z.Unit, loaded, z.Vec2(1, 1))
out = dict(
    none_asset=err(lambda: z.Unit(um, None, z.Vec2(1, 1))),
    unloaded=err(lambda: z.Unit(um, z.UnitAsset(), z.Vec2(1, 1))),
    none_manager=err(lambda: z.Unit(None, loaded, z.Vec2(1, 1))),
    direct=z.Unit(um, loaded, z.Vec2(2, 2)).position.x,
    not_listed=len(um.getElements()),
)
result(out)
""")
    assert res["none_asset"] == ["ValueError", "Invalid UnitAsset object"]
    assert res["unloaded"][0] == "ValueError" and "not loaded" in res["unloaded"][1]
    assert res["none_manager"][0] == "TypeError"
    assert res["direct"] == 2.0 and res["not_listed"] == 1


def test_targets_directions_and_their_broadcasts():
    res = child("""
asset = z.UnitAsset()
a = um.create(Soldier, asset, z.Vec2(1, 1))
b = um.create(Soldier, asset, z.Vec2(4, 5))
told, stopped = Counter(), Counter()
a.onTargetOrDirectionSet.bind(told); a.onStoppedMoving.bind(stopped)
out = {}
out["no target"] = [err(a.getTargetPosition), a.hasReachedTarget()]
a.direction = z.Vec2(3, 4)
out["direction"] = [vec(a.direction), len(told.calls)]
a.speed = 2
a.setTarget(z.Vec2(1, 3))
out["moving target"] = [vec(a.direction), len(told.calls), a.stopOnReachTarget, vec(a.getTargetPosition())]
a.stopMoving()
out["stop"] = [a.speed, len(stopped.calls), vec(a.direction)]
a.setTarget(z.Vec2(1, 1.5))
out["resting target"] = [len(told.calls), a.hasReachedTarget()]
a.targetAcceptanceRadius = 0.6
out["radius"] = a.hasReachedTarget()
a.setTarget(b)
out["unit target"] = [vec(a.direction), a.stopOnReachTarget, vec(a.getTargetPosition()), len(told.calls)]
a.setTarget(None)
out["none"] = [err(a.getTargetPosition), vec(a.direction), a.stopOnReachTarget, len(told.calls)]
a.setTarget(b)
b.delete()
late = Counter()
b.onStoppedMoving.bind(late); b.stopMoving()
b.startAnimation(0)
out["deleted"] = [vec(a.getTargetPosition()), a.hasReachedTarget(), len(late.calls), err(lambda: b.startAnimation(0))]
out["plain asset"] = [err(lambda: a.startAnimation(0)), a.isAnimationLoaded(0)]
a.direction = z.Vec2(0, 0)
out["zero"] = vec(a.direction)
out["orientation"] = []
for o in (370, -10, -360, 720, float("nan")):
    a._orientation = o
    out["orientation"].append(a._orientation)
a.displayableValueColor.y = 0.5
out["live colour"] = vec(a.displayableValueColor)
result(out)
""")
    assert res["no target"] == [["RuntimeError", "No valid target"], False]
    assert res["direction"] == [[0.6, 0.8], 1]
    assert res["moving target"] == [[0, 1], 1, True, [1, 3]]
    assert res["stop"] == [0.0, 1, [0, 1]]
    assert res["resting target"] == [2, False]  # 0.5 away: on the radius is not inside
    assert res["radius"]
    assert res["unit target"] == [[0.6, 0.8], False, [4, 5], 3]
    assert res["none"] == [["RuntimeError", "No valid target"], [0.6, 0.8], False, 4]
    assert res["deleted"] == [[4, 5], False, 0, None]
    assert res["plain asset"] == [["RuntimeError", "No animation asset has been specified"], False]
    assert res["zero"] == [0, 0]
    assert res["orientation"] == [10, 350, 360, 0, 0]
    assert res["live colour"] == [0, 0.5, 0, 0]


STEP = """
asset = z.UnitAsset()
log = []
def unit(x, y, **fields):
    u = um.create(Soldier, asset, z.Vec2(x, y))
    u.stopped, u.teleports = Counter(), Counter()
    u.onStoppedMoving.bind(u.stopped); u.onTeleported.bind(u.teleports)
    for k, v in fields.items():
        setattr(u, k, v)
    return u
"""


def test_movement_per_step():
    res = child(STEP + """
walker = unit(1, 1, direction=z.Vec2(1, 0), speed=2)
arriving = unit(5, 5, speed=2); arriving.setTarget(z.Vec2(5.3, 5))
leader = unit(1.4, 7, direction=z.Vec2(1, 0))
follower = unit(1, 7, speed=3); follower.setTarget(leader)
lost = unit(6, 1, speed=1); gone = unit(6, 3); lost.setTarget(gone)
stuck = unit(3.5, 3.5, direction=z.Vec2(0, 1))
hm.setIsNavigable(z.iVec2(3, 3), False)
trace = {k: [] for k in ("walker", "arriving", "follower", "lost", "stuck")}
def probe():
    trace["walker"].append(vec(walker.position, 5))
    trace["arriving"].append([vec(arriving.position, 5), arriving.speed, len(arriving.stopped.calls)])
    trace["follower"].append([round(follower.position.x, 5), follower.speed])
    trace["lost"].append([vec(lost.position, 5), len(lost.stopped.calls), err(lost.getTargetPosition) is None])
    trace["stuck"].append(len(stuck.stopped.calls))
    if len(trace["walker"]) == 3:
        gone.delete()
        leader.speed = 4
every_step(probe)
window.run(6)
result(trace)
""")
    dt = 0.016
    assert [p[0] for p in res["walker"]] == pytest.approx([1 + 2 * dt * (i + 1) for i in range(6)], abs=1e-5)
    # Stops in its first step, still making that step's move, then stays.
    assert res["arriving"][0] == [[round(5 + 2 * dt, 5), 5], 0.0, 1]
    assert all(a == res["arriving"][0] for a in res["arriving"])
    # Inside the radius of the resting leader it waits, keeping its speed;
    # once the leader walks at 4 per second it keeps sqrt(4) = 2 while inside
    # and its own 3 once outside again.
    assert [f[0] for f in res["follower"]] == pytest.approx(
        [1, 1, 1, 1 + 2 * dt, 1 + 4 * dt, 1 + 7 * dt], abs=1e-5)
    assert {f[1] for f in res["follower"]} == {3.0}
    # Its target deleted in step 3: in step 4 it stops, loses the target and
    # makes one last move.
    lost = res["lost"]
    assert [s[1] for s in lost] == [0, 0, 0, 1, 1, 1] and [s[2] for s in lost] == [True] * 3 + [False] * 3
    assert lost[3][0][1] == pytest.approx(lost[2][0][1] + dt, abs=1e-5) and lost[5][0] == lost[3][0]
    # A zero-length move refused on a blocked cell, in every step.
    assert res["stuck"] == [1, 2, 3, 4, 5, 6]


@pytest.mark.parametrize("wrap", [True, False])
def test_wrap_around(wrap):
    res = child(STEP + f"""
um.unitsCanWrapAroundWorld = {wrap}
east = unit(8.9, 4, direction=z.Vec2(1, 0), speed=0.2 / 0.016)
edge = unit(8.5, 5, direction=z.Vec2(1, 0), speed=0.5 / 0.016)
west = unit(0.1, 6, direction=z.Vec2(-1, 0), speed=0.15 / 0.016)
blocked = unit(4, 8.95, direction=z.Vec2(0, 1), speed=0.1 / 0.016)
hm.setIsNavigable(z.iVec2(4, 0), False)
window.run(1)
result({{name: [vec(u.position), u.speed, len(u.stopped.calls), u.teleports.calls]
        for name, u in dict(east=east, edge=edge, west=west, blocked=blocked).items()}})
""")
    if wrap:
        assert res["east"][0] == pytest.approx([0.1, 4], abs=1e-4) and res["east"][2] == 0
        assert res["east"][3] == [[pytest.approx([9.1, 4], abs=1e-4)]]
        assert res["west"][0] == pytest.approx([8.95, 6], abs=1e-4)
        assert res["west"][3] == [[pytest.approx([-0.05, 6], abs=1e-4)]]
        # Refused after wrapping: it stays, stops, and the teleport is still told.
        assert res["blocked"][0] == pytest.approx([4, 8.95], abs=1e-4) and res["blocked"][2] == 1
        assert res["blocked"][3] == [[pytest.approx([4, 9.05], abs=1e-4)]]
    else:
        for name in ("east", "west", "blocked"):
            assert res[name][1:] == [0.0, 1, []]
    # Exactly on the far side: refused, never wrapped.
    assert res["edge"][0] == pytest.approx([8.5, 5], abs=1e-4) and res["edge"][1:] == [0.0, 1, []]


def test_refused_inputs_do_not_crash():
    res = child(STEP + """
nan = float("nan")
a = unit(1, 1, direction=z.Vec2(1, 0), speed=nan)
b = unit(1, 2, speed=1); b.direction = z.Vec2(nan, 0)
c = unit(1, 3, direction=z.Vec2(1, 0), speed=1); c.position = z.Vec2(nan, 1)
d = unit(1, 4, direction=z.Vec2(1, 0), speed=float("inf"))
e = unit(1, 5, direction=z.Vec2(1e-30, 0), speed=1)
window.run(2)
out = {n: [len(u.stopped.calls), u.speed] for n, u in dict(a=a, b=b, c=c, d=d).items()}
out["tiny direction"] = [vec(e.direction), e.position.x > 1]
result(out)
""")
    # A move that gives no finite position is refused; a unit whose own
    # position or direction is not finite is refused in every step.
    assert res == dict(a=[1, 0.0], b=[2, 0.0], c=[2, 0.0], d=[1, 0.0], **{"tiny direction": [[1, 0], True]})


def test_a_manager_needs_its_terrain():
    res = child("""
other = window.create(z.Heightmap, z.iVec2(4, 4))
um.heightmap = other
out = [err(lambda: setattr(um, "heightmap", None)), um.heightmap is other,
       err(lambda: window.create(z.UnitManager, None)), err(lambda: z.UnitManager(None, hm))]
window.run(0)   # the loop's end clears the GL context
out.append(err(lambda: z.UnitManager(window, hm)))
result(out)
""")
    assert res[:3] == [["ValueError", "Invalid Heightmap object"], True, ["ValueError", "Invalid Heightmap object"]]
    assert res[3][0] == "TypeError"
    assert res[4] == ["RuntimeError", "Trying to access OpenGL functions without having a valid gl context. "
                                      "Please create a Window."]


def test_callbacks_that_delete_or_create_units_during_the_step():
    res = child(STEP + """
a = unit(1, 1, direction=z.Vec2(-1, 0), speed=100)   # refused at once
b = unit(2, 2, direction=z.Vec2(1, 0), speed=1)
born = []
def on_stop():
    b.delete(); a.delete()
    born.append(um.create(Soldier, asset, z.Vec2(5, 5)))
    born[-1].direction = z.Vec2(1, 0); born[-1].speed = 1
a.onStoppedMoving.bind(on_stop)
bx = []
every_step(lambda: bx.append([round(b.position.x, 5), round(born[0].position.x, 5)]))
window.run(2)
result(dict(bx=bx, listed=len(um.getElements())))
""")
    # The deleted unit is still handled in that step; the new one from the next.
    assert res["bx"] == [[2.016, 5.0], [2.016, 5.016]]
    assert res["listed"] == 1


def test_callback_errors_leave_the_step():
    res = child(STEP + """
a = unit(1, 1, direction=z.Vec2(-1, 0), speed=100)
b = unit(2, 2, direction=z.Vec2(1, 0), speed=1)
def boom():
    raise KeyError("boom")
a.onStoppedMoving.bind(boom)
e = err(lambda: window.run(3))
result([e, round(b.position.x, 5)])
""")
    assert res[0][0] == "KeyError" and res[1] == 2.0


def test_unit_vector():
    res = child("""
asset = z.UnitAsset()
a = um.create(Soldier, asset, z.Vec2(1, 1)); b = um.create(Soldier, asset, z.Vec2(2, 2))
v = z.UnitVector()
out = dict(empty=[repr(v), len(v), bool(v), err(v.pop)])
v.append(a); v.extend([b, a])
out["list"] = [len(v), v[0] is a, v[-1] is a, v.count(a), a in v, v == z.UnitVector([a, b, a]),
               v != z.UnitVector([b]), err(lambda: v.remove(z.Unit(um, asset, z.Vec2(0, 0))))]
out["repr"] = repr(v).startswith("UnitVector[0x") and repr(v).count(", ") == 2
out["slice"] = err(lambda: v.__setitem__(slice(0, 2), z.UnitVector([a])))
out["hash"] = err(lambda: hash(v))
out["bad item"] = [err(lambda: v.extend([a, 3])), len(v)]
# Entries keep their units: drop every other reference.
keep = z.UnitVector([z.Unit(um, asset, z.Vec2(3, 4))])
b.delete(); del b; gc.collect()
out["kept"] = [vec(keep[0].position), vec(v[1].position), v[1].isDeleted()]
out["lists"] = type(um.getElements()).__name__
result(out)
""")
    assert res["empty"][:3] == ["UnitVector[]", 0, False] and res["empty"][3][0] == "IndexError"
    assert res["list"] == [3, True, True, 2, True, True, True, ["ValueError", res["list"][7][1]]]
    assert res["repr"]
    assert res["slice"] == ["RuntimeError", "Left and right hand size of slice assignment have different sizes!"]
    assert res["hash"][0] == "TypeError"
    assert res["bad item"][0][0] in ("RuntimeError", "TypeError") and res["bad item"][1] == 3
    assert res["kept"] == [[3, 4], [2, 2], True]
    assert res["lists"] == "list"


def test_screen_rect_after_the_loop_ended():
    res = child("""
u = um.create(Soldier, z.UnitAsset(), z.Vec2(1, 1))
inside = []
every_step(lambda: inside.append(list(vec(u.screenRect))))
window.run(1)
result([inside[0], vec(u.screenRect)])
""")
    assert res == [[400, 300, 0, 0], [400, 300, 0, 0]]


def test_animation_start_and_direction_blocks():
    res = child("""
eight = animated(10, [0.5, 0.5], layers=2)      # 16 frames per layer: 8 directions of 2
single = animated(1, [0.5])                      # one frame: one direction
u = um.create(Soldier, eight, z.Vec2(1, 1))
out = dict(start=[u.currentAnimFrame, u.currentTexture, u.canBeSelected, u.numSprites, u.numTextures])
out["blocks"] = []
for o in (100, 350, 22.5, 0):
    u._orientation = o
    u.startAnimation(0)
    out["blocks"].append(u.currentSprite)
u._orientation = 100
u.startAnimation(1, 2.0)
out["second"] = [u.currentTexture, u.currentSprite, u.currentAnimFrame]
out["loaded"] = [u.isAnimationLoaded(i) for i in (-1, 0, 1, 2)]
out["refused"] = [err(lambda: u.startAnimation(2)), err(lambda: u.startAnimation(-1, lambda: None)),
                  err(lambda: u.startAnimation(0, None)), err(lambda: u.startAnimation(0.0))]
s = um.create(Soldier, single, z.Vec2(1, 1))
s._orientation = 100
s.startAnimation(0)
out["single"] = s.currentSprite
result(out)
""")
    assert res["start"] == [0, 0, True, 16, 2]
    assert res["blocks"] == [12, 0, 14, 0]
    assert res["second"] == [1, 12, 0]
    assert res["loaded"] == [False, True, True, False]
    message = "Trying to start an animation whose asset hasn't been loaded"
    assert res["refused"][:2] == [["IndexError", message]] * 2
    assert res["refused"][2][0] == res["refused"][3][0] == "TypeError"
    assert res["single"] == 0


ANIMATION = """
ends = []
def run_frames(asset, steps, speed=1.0, setup=None):
    u = um.create(Soldier, asset, z.Vec2(1, 1))
    frames = []
    u.startAnimation(0, speed, lambda: ends.append(len(frames)))
    if setup:
        setup(u)
    every_step(lambda: frames.append([u.currentAnimFrame, u.currentTexture]))
    return u, frames
"""


@pytest.mark.parametrize("delay", [0.0, 0.2])
def test_animation_frames_and_end_callbacks(delay):
    res = child(ANIMATION + f"""
asset = animated(25, [0.2], [{delay}])             # 5 frames per direction of 40 ms
u, frames = run_frames(asset, 60)
window.run(60)
result(dict(frames=[f[0] for f in frames], ends=ends))
""")
    frame_ms, frames = 40, 5
    cycle = (frames - 1) * frame_ms + max(frame_ms, int(delay * 1000))
    times = [16 * (i + 1) for i in range(60)]
    assert res["frames"] == [min(t % cycle // frame_ms, frames - 1) for t in times]
    # Called once per cycle, in the step where frame 0 comes back.
    assert res["ends"] == [i for i, t in enumerate(times) if t % cycle < 16]


def test_animation_speed_pause_and_absurd_values():
    res = child(ANIMATION + """
asset = animated(25, [0.2])
fast, fast_frames = run_frames(asset, 10, speed=2.0)
held, held_frames = run_frames(asset, 10, speed=0.0)
paused, paused_frames = run_frames(asset, 10, setup=lambda u: setattr(u, "animPaused", True))
odd = [run_frames(asset, 10, speed=s)[1] for s in (1e-30, float("inf"), -1.0, float("nan"))]
layer, layer_frames = run_frames(asset, 10, setup=lambda u: setattr(u, "currentTexture", 7))
far, far_frames = run_frames(asset, 10, setup=lambda u: setattr(u, "currentAnimFrame", 2**31 - 1))
window.run(10)
result(dict(fast=[f[0] for f in fast_frames], held=sorted({f[0] for f in held_frames}),
            paused=sorted({f[0] for f in paused_frames}), odd=[sorted({f[0] for f in o}) for o in odd],
            layer=layer_frames[-1], far=far_frames[:2]))
""")
    assert res["fast"] == [min(16 * (i + 1) % 100 // 20, 4) for i in range(10)]
    assert res["held"] == res["paused"] == [0]
    assert res["odd"] == [[0]] * 4
    assert res["layer"] == [0, 7]
    assert res["far"][0][0] >= 0  # past the last frame: the cycle ends at once, no overflow


def test_end_callbacks_that_restart_or_delete():
    res = child(ANIMATION + """
asset = animated(25, [0.2, 0.1], layers=2)
log = []
restarted = um.create(Soldier, asset, z.Vec2(1, 1))
def restart():
    log.append(["restart", restarted.currentAnimFrame])
    restarted.startAnimation(1, 1.0, lambda: log.append(["second", restarted.currentTexture]))
restarted.startAnimation(0, 1.0, restart)
doomed = um.create(Soldier, asset, z.Vec2(2, 2))
def vanish():
    doomed.delete()
    log.append(["deleted", doomed.isDeleted()])
doomed.startAnimation(0, 1.0, vanish)
trace = []
every_step(lambda: trace.append([restarted.currentTexture, restarted.currentAnimFrame]))
window.run(20)
del doomed
gc.collect()
result(dict(log=log, trace=trace, listed=len(um.getElements())))
""")
    log = res["log"]
    assert log[0] == ["deleted", True] or log[1] == ["deleted", True]
    assert ["restart", 4] in log and log.count(["second", 1]) >= 1
    # The step that ran the restarting callable keeps the frame it set.
    first = res["trace"].index([1, 0])
    assert res["trace"][first - 1][0] == 0 and res["trace"][first + 1] != [0, 0]
    assert res["listed"] == 1


def test_end_callback_errors_leave_the_step():
    res = child(ANIMATION + """
asset = animated(25, [0.08])
u = um.create(Soldier, asset, z.Vec2(1, 1))
def boom():
    raise ValueError("end")
u.startAnimation(0, 1.0, boom)
result(err(lambda: window.run(10)))
""")
    assert res == ["ValueError", "end"]
