import math
import struct

import pytest

import zirvengine as z


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def noop():
    pass


def test_default_timer():
    t = z.Timer()
    assert t.tickRate == -1
    assert t.loop is False
    assert not t.isActive()
    with pytest.raises(TypeError, match="Unable to convert function return value"):
        t.callback
    assert not hasattr(t, "absolute")


@pytest.mark.parametrize("seconds, ms", [
    (0.251, 250),       # single-precision product, truncated
    (0.0009, 0),        # every pass
    (-0.0005, 0),       # truncates to 0: accepted
    (1, 1000),
    (2.5, 2500),
    (2147483.0, int(f32(f32(2147483.0) * 1000.0))),
])
def test_tick_rate_from_seconds(seconds, ms):
    assert z.Timer(noop, seconds, False, False).tickRate == ms


@pytest.mark.parametrize("seconds, message", [
    (-0.001, "cannot be negative"),
    (-math.inf, "cannot be negative"),
    (math.nan, "must be a number"),
    (math.inf, "out of range"),
    (2147483.648, "out of range"),
    (1e300, "out of range"),  # becomes +inf in single precision
])
def test_refused_tick_rates(seconds, message):
    with pytest.raises(ValueError, match=message):
        z.Timer(noop, seconds, True, False)


def test_callback_cancel_and_loop():
    def other():
        pass

    t = z.Timer(noop, 1.0, True, True)
    assert t.isActive() and t.callback is noop and t.loop is True
    t.loop = False
    assert t.loop is False
    t.callback = other
    assert t.callback is other
    with pytest.raises(TypeError):
        t.callback = None
    with pytest.raises(TypeError):
        t.callback = 3
    t.cancel()
    assert not t.isActive()
    with pytest.raises(TypeError):
        t.callback
    t.callback = noop  # active again
    assert t.isActive()


def test_cancel_releases_the_callback():
    import weakref

    class Callable:
        def __call__(self):
            pass

    c = Callable()
    ref = weakref.ref(c)
    t = z.Timer(c, 1.0, False, False)
    del c
    assert ref() is not None
    t.cancel()
    assert ref() is None


@pytest.mark.parametrize("args", [
    (None, 1.0, False, False),
    (noop, 1, False),
    (noop, "1", False, False),
])
def test_constructor_argument_errors(args):
    with pytest.raises(TypeError):
        z.Timer(*args)


def test_timer_manager_interface():
    assert z.TimerManager.__bases__ == (z.Component,)
    with pytest.raises(TypeError):
        z.TimerManager(None)


T, TM = "zirvengine.Timer", "zirvengine.TimerManager"


@pytest.mark.parametrize("member, signatures", [
    (z.Timer.__init__, [f"1. __init__(self: {T}) -> None",
                        f"2. __init__(self: {T}, arg0: Callable, arg1: float, arg2: bool, arg3: bool) -> None"]),
    (z.Timer.callback.fget, [f"(self: {T}) -> Callable"]),
    (z.Timer.callback.fset, [f"(self: {T}, arg0: Callable) -> None"]),
    (z.Timer.tickRate.fget, [f"(self: {T}) -> int"]),
    (z.Timer.loop.fset, [f"(self: {T}, arg0: bool) -> None"]),
    (z.Timer.cancel, [f"cancel(self: {T}) -> None"]),
    (z.Timer.isActive, [f"isActive(self: {T}) -> bool"]),
    (z.TimerManager.__init__, [f"__init__(self: {TM}, arg0: zirvengine.Window_) -> None"]),
    (z.TimerManager.addTimer, [f"1. addTimer(self: {TM}, arg0: {T}) -> {T}",
                               f"2. addTimer(self: {TM}, arg0: Callable, arg1: float, arg2: bool) -> {T}"]),
    (z.TimerManager.addAbsoluteTimer,
     [f"addAbsoluteTimer(self: {TM}, arg0: Callable, arg1: float, arg2: bool) -> {T}"]),
])
def test_signatures(member, signatures):
    # an overloaded name lists its overloads after a generic header
    lines = [line for line in member.__doc__.splitlines()
             if line and not line.startswith(("Overloaded function.", member.__name__ + "(*args"))]
    assert lines == signatures
