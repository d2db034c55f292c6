"""Camera and Texture from Python; cases that need OpenGL run in a child process."""
import math

import pytest

import zirvengine as z
from conftest import child_result

NO_CONTEXT = "Trying to access OpenGL functions without having a valid gl context. Please create a Window."


def xyz(v):
    return (v.x, v.y, v.z)


def test_new_camera_defaults():
    c = z.Camera()
    assert xyz(c.currentPosition) == (0, 0, 0)
    assert xyz(c.currentDirection) == (1, 0, 0)
    assert xyz(c.currentUpVector) == (0, 0, 1)
    assert xyz(c.targetPosition) == (0, 0, 0)
    assert xyz(c.targetDirection) == (1, 0, 0)
    assert xyz(c.targetUpVector) == (0, 0, 1)
    assert c.lerpTimeMs == 0
    size = c.getViewportSize
    assert (size.x, size.y) == (0, 0)
    assert z.Camera.__bases__[0].__name__ == "pybind11_object"


def test_target_direction_is_normalised_and_bad_ones_refused():
    c = z.Camera()
    c.targetDirection = z.Vec3(0, 3, 4)
    assert xyz(c.targetDirection) == pytest.approx((0, 0.6, 0.8), abs=1e-7)
    for bad in (z.Vec3(0, 0, 0), z.Vec3(math.nan, 0, 1), z.Vec3(math.inf, 0, 0)):
        with pytest.raises(ValueError):
            c.targetDirection = bad
        assert xyz(c.targetDirection) == pytest.approx((0, 0.6, 0.8), abs=1e-7)
    c.targetUpVector = z.Vec3(0, 2, 0)  # stored unchanged
    assert xyz(c.targetUpVector) == (0, 2, 0)


def test_getter_properties_are_copies_and_lerp_time_is_the_field():
    c = z.Camera()
    c.targetPosition.x = 5  # changes the copy only
    assert c.targetPosition.x == 0
    c.currentPosition.x = 5
    assert c.currentPosition.x == 0
    position = z.Vec3(1, 2, 3)
    c.targetPosition = position
    position.x = 9  # the camera keeps its own value
    assert xyz(c.targetPosition) == (1, 2, 3)
    c.lerpTimeMs = 250
    assert c.lerpTimeMs == 250
    with pytest.raises(TypeError):
        c.lerpTimeMs = 2.5


def test_copy_and_interpolate_from():
    a = z.Camera()
    a.targetPosition = z.Vec3(1, 2, 3)
    a.lerpTimeMs = 40
    b = z.Camera(a)
    assert xyz(b.targetPosition) == (1, 2, 3) and b.lerpTimeMs == 40
    b.targetPosition = z.Vec3(7, 7, 7)
    assert xyz(a.targetPosition) == (1, 2, 3)

    # a's current values are still the defaults: b starts from there towards its own target
    b.interpolateFrom(a, 500)
    assert xyz(b.currentPosition) == (0, 0, 0)
    assert xyz(b.targetPosition) == (7, 7, 7)
    assert b.lerpTimeMs == 500
    with pytest.raises(TypeError):
        b.interpolateFrom(None, 10)
    with pytest.raises(TypeError):
        z.Camera(None)


def test_gl_operations_without_a_window():
    c = z.Camera()
    with pytest.raises(RuntimeError, match="^" + NO_CONTEXT.replace(".", r"\.") + "$"):
        c.getViewportSize = z.iVec2(64, 48)
    with pytest.raises(RuntimeError) as e:
        c.screenToWorldPos(z.iVec2(0, 0))
    assert str(e.value) == NO_CONTEXT
    with pytest.raises(ValueError):
        c.getViewportSize = z.iVec2(0, 48)
    with pytest.raises(RuntimeError) as e:
        z.Texture()
    assert str(e.value) == NO_CONTEXT


def test_unnamed_arguments():
    assert "arg0: zirvengine.iVec2" in z.Camera.screenToWorldPos.__doc__
    with pytest.raises(TypeError):
        z.Camera().interpolateFrom(other=z.Camera(), ms=1)


# --- with a window ------------------------------------------------------------

PRELUDE = r"""
import ctypes, json, struct, zlib
import zirvengine as z
import zirvprobe

gl = ctypes.CDLL("libOpenGL.so.0")
gl.glClearDepth.argtypes = [ctypes.c_double]
GL_DEPTH_BUFFER_BIT, GL_SCISSOR_TEST = 0x100, 0x0C11

def depth_rows(top, rows, depth, height):
    # Clears the depth of `rows` rows from `top` (counted downwards) to `depth`.
    gl.glEnable(GL_SCISSOR_TEST)
    gl.glScissor(0, height - top - rows, 100000, rows)
    gl.glClearDepth(depth)
    gl.glClear(GL_DEPTH_BUFFER_BIT)
    gl.glClearDepth(ctypes.c_double(1.0))
    gl.glDisable(GL_SCISSOR_TEST)

class Probe(zirvprobe.Probe):
    def __init__(self, window, frame=None, render=None):
        super().__init__(window)
        self.onFrame, self.onRender = frame, render
    def update(self, ms, camera):
        if self.onFrame: self.onFrame(self, ms, camera)
    def render(self, camera):
        if self.onRender: self.onRender(self, camera)
"""


def child(code, **kw):
    return child_result(PRELUDE + code, **kw)


# Looks straight down from z = 100 onto the plane z = 0: the world point under
# a pixel is known from the depth drawn there.
READ_BACK = r"""
def read_back(w, W, H):
    cam = w.camera
    cam.targetPosition = z.Vec3(0, 0, 100)
    cam.targetDirection = z.Vec3(0, 0, -1)
    cam.targetUpVector = z.Vec3(0, 1, 0)
    seen = []
    def render(probe, camera):
        depth_rows(0, H, 1.0, H)
        depth_rows(0, H // 2, 0.995, H)   # top half nearer
    def frame(probe, ms, camera):
        if seen or probe.frames == 0:
            probe.frames += 1
            return
        probe.frames += 1
        for p in [(0, 0), (W - 1, H // 2 - 1), (W // 2, H - 1), (-50, -50), (W * 3, H * 3)]:
            v = camera.screenToWorldPos(z.iVec2(*p))
            seen.append([p, v.x, v.y])
        w.close()
    probe = w.create(Probe, frame, render)
    probe.frames = 0
    w.run(-1)
    return seen
"""


def unproject(p, depth, W, H, fovy=45.0, znear=1.0, zfar=1000.0, height=100.0):
    # Camera at (0, 0, height) looking down with y up on screen.
    x, y = p
    nx, ny, nz = 2 * x / W - 1, 2 * (H - y) / H - 1, 2 * depth - 1
    # eye-space depth from the normalised depth
    ze = 2 * zfar * znear / ((zfar - znear) * nz - (zfar + znear))
    t = math.tan(math.radians(fovy) / 2)
    aspect = W / H
    return nx * -ze * t * aspect, ny * -ze * t


@pytest.mark.parametrize("W,H", [(64, 48), (80, 60)])
def test_screen_to_world_reads_the_depth_drawn_by_the_loop(W, H):
    seen = child(READ_BACK + f"""
ctx = z.Context()
w = z.Window_(z.iVec2({W}, {H}))
result(read_back(w, {W}, {H}))
""")
    for (p, x, y) in seen:
        clamped_row = min(max(p[1], 0), H - 1)
        depth = 0.995 if clamped_row < H // 2 else 1.0
        ex, ey = unproject(p, depth, W, H)
        assert x == pytest.approx(ex, rel=2e-3, abs=2e-3), p
        assert y == pytest.approx(ey, rel=2e-3, abs=2e-3), p


def test_a_second_window_reads_back_like_the_first():
    res = child(READ_BACK + """
ctx = z.Context()
first = read_back(z.Window_(z.iVec2(64, 48)), 64, 48)
second = read_back(z.Window_(z.iVec2(64, 48)), 64, 48)
result([first, second])
""")
    assert res[0] == res[1]


def test_interpolation_and_viewport_through_the_window():
    res = child("""
import fakesdl
fakesdl.set_ticks(1000)
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
cam = w.camera
size = [cam.getViewportSize.x, cam.getViewportSize.y]
cam.targetPosition = z.Vec3(10, 0, 0)
cam.lerpTimeMs = 100
other = z.Camera()
other.getViewportSize = z.iVec2(20, 10)
log = []
def frame(probe, ms, camera):
    log.append([ms, camera.currentPosition.x, camera.lerpTimeMs])
    if len(log) == 5:
        w.close()
    fakesdl.advance(30)
w.create(Probe, frame)
w.run(-1)
result(dict(size=size, other=[other.getViewportSize.x, other.getViewportSize.y],
            same=w.camera is cam, log=log))
""", fake_sdl=True)
    assert res["size"] == [64, 48]
    assert res["other"] == [20, 10]
    assert res["same"]
    # Each frame moves the rest of the way by the elapsed share of the remaining time.
    x, remaining = 0.0, 100
    for ms, seen_x, seen_remaining in res["log"]:
        if remaining > 0 and ms < remaining:
            x += (10 - x) * ms / remaining
            remaining -= ms
        else:
            x, remaining = 10.0, 0
        assert seen_x == pytest.approx(x, abs=1e-5)
        assert seen_remaining == remaining
    assert res["log"][-1][1:] == [10.0, 0]


def png_bytes(width, height, channels):
    import struct
    import zlib
    rows = b"".join(b"\0" + bytes((10 * y + x + 50 * i) % 256 for x in range(width) for i in range(channels))
                    for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    color_type = {3: 2, 4: 6}[channels]
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def bmp_bytes(width, height):
    # 24-bit BMP: pixels stored blue first.
    import struct
    row = (width * 3 + 3) // 4 * 4
    pixels = b"".join(bytes(row) for _ in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def test_textures_from_files(tmp_path):
    (tmp_path / "rgb.png").write_bytes(png_bytes(5, 3, 3))
    (tmp_path / "rgba.png").write_bytes(png_bytes(4, 2, 4))
    (tmp_path / "bgr.bmp").write_bytes(bmp_bytes(4, 2))
    res = child(f"""
ctx = z.Context()
w = z.Window_(z.iVec2(32, 32))
out = dict(empty=z.Texture().filePath, paths=[])
for name in ["rgb.png", "rgba.png"]:
    out["paths"].append(z.Texture({str(tmp_path)!r} + "/" + name).filePath)
errors = []
for name in ["bgr.bmp", "missing.png"]:
    try:
        z.Texture({str(tmp_path)!r} + "/" + name)
    except Exception as e:
        errors.append([type(e).__name__, str(e)])
out["errors"] = errors
w.run(0)
try:
    z.Texture()
except RuntimeError as e:
    out["after"] = str(e)
result(out)
""")
    assert res["empty"] == ""
    assert res["paths"] == [str(tmp_path / "rgb.png"), str(tmp_path / "rgba.png")]
    assert res["errors"][0] == ["ValueError", "Error in Texture::loadFromFile: format not handled"]
    assert res["errors"][1][0] == "RuntimeError" and "missing.png" in res["errors"][1][1]
    assert res["after"] == NO_CONTEXT
