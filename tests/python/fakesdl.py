"""Control of the fake SDL clock, mouse state and window size (tests/support/fake_sdl.c).

Child processes started with `run_child(..., fake_sdl=True)` preload the
library; this module then reaches the very same instance.
"""
import ctypes
import os

_lib = None


def lib():
    global _lib
    if _lib is None:
        _lib = ctypes.CDLL(os.environ["ZIRV_FAKE_SDL"], mode=ctypes.RTLD_GLOBAL)
        _lib.zirvFakeSetTicks.argtypes = [ctypes.c_uint64]
        _lib.zirvFakeAdvanceTicks.argtypes = [ctypes.c_uint64]
        _lib.zirvFakeGetTicks.restype = ctypes.c_uint64
        _lib.zirvFakeSetMouse.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_uint32]
        _lib.zirvFakeSetWindowSize.argtypes = [ctypes.c_int, ctypes.c_int]
    return _lib


def set_ticks(ms):
    lib().zirvFakeSetTicks(ms)


def advance(ms):
    lib().zirvFakeAdvanceTicks(ms)


def ticks():
    return lib().zirvFakeGetTicks()


def real_ticks():
    lib().zirvFakeRealTicks()


def set_mouse(x, y, buttons=0):
    lib().zirvFakeSetMouse(x, y, buttons)


def real_mouse():
    lib().zirvFakeRealMouse()


def set_window_size(w, h):
    """What the engine reads as every window's size until real_window_size()."""
    lib().zirvFakeSetWindowSize(w, h)


def real_window_size():
    lib().zirvFakeRealWindowSize()
