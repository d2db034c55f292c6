"""Memory that a window with a terrain leaves behind once the script lets go of it.

Runs 200 windows (160 x 120, a 64 x 64 terrain, two frames each) in one process, three times, and prints what each
ended window left behind (median of the runs), in resident memory and in live heap (malloc's bytes in use). The
baseline, measured in the same run, is a bare SDL window with an OpenGL context made and ended the same way
without the engine: what the platform itself keeps per window. The engine's own share is the difference; the goal
is a figure within the noise of zero. For scale, also what one such window takes while it is alive.
Run: ./scripts/bench window_memory  (or with PYTHONPATH set to build/python)
"""
import ctypes
import gc
import statistics
import sys

import zirvengine as z

WINDOWS, RUNS, WARM_UP, LIVE = 200, 3, 20, 20


class MallInfo2(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in
                "arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost".split()]


libc = ctypes.CDLL("libc.so.6")
libc.mallinfo2.restype = MallInfo2

sdl = ctypes.CDLL("libSDL2-2.0.so.0")  # the instance the engine uses
sdl.SDL_CreateWindow.restype = ctypes.c_void_p
sdl.SDL_CreateWindow.argtypes = [ctypes.c_char_p] + [ctypes.c_int] * 4 + [ctypes.c_uint32]
sdl.SDL_GL_CreateContext.restype = ctypes.c_void_p
sdl.SDL_GL_CreateContext.argtypes = [ctypes.c_void_p]
sdl.SDL_GL_MakeCurrent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
sdl.SDL_GL_DeleteContext.argtypes = [ctypes.c_void_p]
sdl.SDL_DestroyWindow.argtypes = [ctypes.c_void_p]
SDL_WINDOW_OPENGL = 0x2


def memory_kb():
    """(resident, live heap) in KB."""
    with open("/proc/self/statm") as f:
        resident = int(f.read().split()[1]) * 4
    info = libc.mallinfo2()
    return resident, (info.uordblks + info.hblkhd) / 1024


def engine_window():
    w = z.Window_(z.iVec2(160, 120))
    w.create(z.Heightmap, z.iVec2(64, 64))
    w.run(2)
    return w


def ended_engine_window():
    engine_window()
    gc.collect()


def ended_bare_window():
    window = sdl.SDL_CreateWindow(b"bare", 0, 0, 160, 120, SDL_WINDOW_OPENGL)
    context = sdl.SDL_GL_CreateContext(window)
    sdl.SDL_GL_MakeCurrent(window, None)
    sdl.SDL_GL_DeleteContext(context)
    sdl.SDL_DestroyWindow(window)


def left_per_window(make):
    """Median over the runs of (resident, live heap) KB left per ended window, and the heap's run-to-run spread."""
    for _ in range(WARM_UP):
        make()
    resident, heap = [], []
    for _ in range(RUNS):
        before = memory_kb()
        for _ in range(WINDOWS):
            make()
        after = memory_kb()
        resident.append((after[0] - before[0]) / WINDOWS)
        heap.append((after[1] - before[1]) / WINDOWS)
    return statistics.median(resident), statistics.median(heap), max(heap) - min(heap)


def resident(kb):
    page = 4.0 / WINDOWS  # one page over a run
    return f"{kb:.2f} KB" if abs(kb) > page else f"under one page over {WINDOWS} windows"


def main():
    ctx = z.Context()
    engine = left_per_window(ended_engine_window)
    bare = left_per_window(ended_bare_window)

    before = memory_kb()
    live = [engine_window() for _ in range(LIVE)]
    live_kb = (memory_kb()[0] - before[0]) / LIVE
    del live
    gc.collect()

    print(f"left per ended window, median of {RUNS} runs of {WINDOWS}:")
    print(f"  engine window with a 64x64 terrain: resident {resident(engine[0])}, live heap {engine[1]:.2f} KB")
    print(f"  bare SDL window and GL context:     resident {resident(bare[0])}, live heap {bare[1]:.2f} KB")
    own = engine[1] - bare[1]
    noise = max(engine[2], bare[2], 0.01)
    if abs(own) <= noise:
        print(f"  the engine's own share: within the noise (live heap at most {noise:.2f} KB per window)")
    else:
        print(f"  the engine's own share: live heap {own:.2f} KB per window (run-to-run spread {noise:.2f} KB)")
    print(f"  for scale, a live window with its terrain: resident {live_kb:.0f} KB; the engine's share is "
          f"{100 * max(abs(own), noise) / live_kb:.3f} % of it at most")
    del ctx


if __name__ == "__main__":
    sys.exit(main())
