import ctypes
import ctypes.util

import pytest

import zirvengine as z

NAMES = ["EVENT_CLICK", "EVENT_LONG_CLICK_BEGIN", "EVENT_LONG_CLICK_MOTION", "EVENT_LONG_CLICK_END",
         "EVENT_DRAG_BEGIN", "EVENT_DRAG_MOTION", "EVENT_DRAG_END"]


def test_constants_are_the_numbers_sdl_handed_out_in_order():
    values = [getattr(z, n) for n in NAMES]
    assert all(type(v) is int for v in values)
    assert values == list(range(values[0], values[0] + 7))
    assert values[0] >= 0x8000  # SDL_USEREVENT
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    sdl.SDL_RegisterEvents.restype = ctypes.c_uint32
    # SDL's next registration comes right after the last of ours
    assert sdl.SDL_RegisterEvents(1) == values[-1] + 1


def test_sdl_event_cannot_be_created_from_python():
    with pytest.raises(TypeError, match="zirvengine.SDL_Event: No constructor defined!"):
        z.SDL_Event()


def test_event_classes_and_bases():
    assert z.EventManager_.__mro__[:5] == (z.EventManager_, z.Component, z.ManagedElement, z.Manager,
                                           z.EventManager_.__mro__[4])
    assert z.EventListener_.__bases__ == (z.ManagedElement,)


L, M = "zirvengine.EventListener_", "zirvengine.EventManager_"


@pytest.mark.parametrize("member, signature", [
    (z.EventListener_.__init__, f"__init__(self: {L}, arg0: {M}) -> None"),
    (z.EventListener_.active.fget, f"(self: {L}) -> bool"),
    (z.EventListener_.active.fset, f"(self: {L}, arg0: bool) -> None"),
    (z.EventListener_.onSetActive.fget, f"(self: {L}) -> zirvengine.Delegate"),
    (z.EventManager_.__init__, f"__init__(self: {M}, arg0: zirvengine.Window_) -> None"),
    (z.EventManager_._processEvent,
     f"_processEvent(self: {M}, arg0: zirvengine.Window_, arg1: zirvengine.SDL_Event) -> bool"),
    (z.EventManager_.maxDistanceForClick.fset, f"(self: {M}, arg0: float) -> None"),
    (z.EventManager_.longClickTimeout.fget, f"(self: {M}) -> int"),
])
def test_signatures(member, signature):
    assert member.__doc__.splitlines()[0] == signature
