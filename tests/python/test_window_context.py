"""The one OpenGL context across windows: every way a first window can end,
then a second window that draws a frame and reads it back."""
import pytest

from conftest import child_result

PRELUDE = """
import ctypes
import fakesdl
import zirvengine as z
import zirvprobe

gl = ctypes.CDLL("libOpenGL.so.0")
gl.glClearColor.argtypes = [ctypes.c_float] * 4

class Probe(zirvprobe.Probe):
    def __init__(self, window, frame=None, render=None):
        super().__init__(window)
        self.onFrame, self.onRender = frame, render
    def update(self, ms, camera):
        if self.onFrame: self.onFrame()
    def render(self, camera):
        if self.onRender: self.onRender()

def error(f):
    try:
        f()
    except Exception as e:
        return [type(e).__name__, str(e)]
    return None

def draw_and_read_back(window):
    # The render hook paints the scene red; the next frame reads the window's
    # own frame buffer before anything clears it.
    seen = []
    def paint():
        gl.glClearColor(1.0, 0.0, 0.0, 1.0)
        gl.glClear(0x4000)
        gl.glClearColor(0.0, 0.0, 0.0, 0.0)
    def look():
        pixel = (ctypes.c_ubyte * 4)()
        gl.glReadPixels(10, 10, 1, 1, 0x1908, 0x1401, pixel)   # GL_RGBA, GL_UNSIGNED_BYTE
        seen.append(list(pixel))
    window.create(Probe, look, paint)
    window.run(3)
    return seen[-1]

def first_window():
    w = z.Window_(z.iVec2(64, 48))
    w.create(z.Heightmap, z.iVec2(4, 4))   # GL objects that outlive their context
    return w

ctx = z.Context()
"""

ENDED = ["RuntimeError", "Camera::screenToWorldPos: the camera's frame buffers belong to an OpenGL context that has ended"]
NO_CONTEXT = ["RuntimeError", "Trying to access OpenGL functions without having a valid gl context. Please create a Window."]


@pytest.mark.parametrize("first, camera_refusal", [
    pytest.param("first = first_window(); cam = first.camera; del first", ENDED, id="never ran, deleted"),
    pytest.param("first = first_window(); cam = first.camera; first.run(1)", ENDED, id="ran"),
    pytest.param("first = first_window(); cam = first.camera; first.run(1); del first", ENDED, id="ran, deleted"),
    pytest.param("first = first_window(); cam = first.camera; first.close(); first.run()", ENDED, id="closed before run"),
    pytest.param("first = first_window(); cam = first.camera; first.create(Probe, first.close); first.run()", ENDED,
                 id="closed from a hook"),
    pytest.param("first = first_window(); cam = first.camera", None, id="still open: shared"),
    pytest.param("fakesdl.set_window_size(0, 0)\n"
                 "failed = error(lambda: first_window())\n"
                 "fakesdl.real_window_size()\n"
                 "assert failed == ['ValueError', 'Camera::setViewportSize: the size must be positive'], failed\n"
                 "assert error(z.Texture) == NO_CONTEXT   # its context ended with it\n"
                 "cam = None", None, id="constructor failed"),
])
def test_second_window_draws_after_the_first(first, camera_refusal):
    res = child_result(PRELUDE + f"NO_CONTEXT = {NO_CONTEXT!r}\n" + first + """
second = z.Window_(z.iVec2(64, 48))
refused = cam and error(lambda: cam.screenToWorldPos(z.iVec2(1, 1)))
if cam: second.camera = cam      # frame buffers of an ended context are made again
pixel = draw_and_read_back(second)
result(dict(refused=refused or None, pixel=pixel, after=error(z.Texture)))
""", fake_sdl=True)
    assert res == dict(refused=camera_refusal, pixel=[255, 0, 0, 255], after=NO_CONTEXT)


def test_a_failed_shared_window_leaves_the_context_to_its_maker():
    res = child_result(PRELUDE + """
first = first_window()
fakesdl.set_window_size(0, 0)
failed = error(lambda: z.Window_(z.iVec2(32, 32)))
fakesdl.real_window_size()
kept = z.Texture() is not None
second = z.Window_(z.iVec2(32, 32))
del second                       # destroyed without running: it only shared the context
result(dict(failed=failed, kept=kept, pixel=draw_and_read_back(first)))
""", fake_sdl=True)
    assert res == dict(failed=["ValueError", "Camera::setViewportSize: the size must be positive"], kept=True,
                       pixel=[255, 0, 0, 255])


def test_a_window_run_inside_another_ones_loop_names_the_holder():
    res = child_result(PRELUDE + """
sdl = ctypes.CDLL("libSDL2-2.0.so.0")
sdl.SDL_GetWindowID.argtypes = [ctypes.c_void_p]
first = first_window()
errors = []
def inside():
    if errors: return
    second = z.Window_(z.iVec2(32, 32))    # shares the context: made current only by its own loop
    errors.append(error(lambda: second.run(1)))
    errors.append(second.getSDLWindow() != 0)
tm = first.create(z.TimerManager)
tm.addTimer(inside, 0.0, True)
holder = sdl.SDL_GetWindowID(first.getSDLWindow())
result(dict(errors=errors, holder=holder, pixel=draw_and_read_back(first)))
""")
    holder = res["holder"]
    assert res["errors"] == [["RuntimeError", f"Cannot run this window while the window with SDL window id {holder} is "
                              "running: that window holds the OpenGL context until its loop ends"], True]
    assert res["pixel"] == [255, 0, 0, 255]    # the first window kept drawing into its own surface
