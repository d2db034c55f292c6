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
    assert z.EventListener_.__init__.__doc__.startswith(
        "__init__(self: zirvengine.EventListener_, arg0: zirvengine.EventManager_) -> None")
