"""Hostile sizes and files: a clear error, and an engine that keeps its state and goes on working."""
import os
import struct
import zlib

from conftest import ROOT, child_result

REPRO = os.path.join(ROOT, "tests", "data", "repro")
READS = "the engine reads PNG and uncompressed BMP images"


def png_bytes(width, height):
    rows = b"".join(b"\0" + bytes(3 * width) for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def test_sizes_above_the_gl_limits_are_refused_and_change_nothing():
    res = child_result("""
import zirvengine as z
import zirvprobe
ctx = z.Context()
w = z.Window_(z.iVec2(64, 48))
hm = w.create(z.Heightmap, z.iVec2(8, 8))
other = z.Camera()
other.getViewportSize = z.iVec2(20, 10)
def size(v):
    return [v.x, v.y]
out = []
for target, x, y in [("window", 1 << 30, 1 << 30), ("window", 16385, 16), ("window", 16, 1 << 20),
                     ("camera", 1 << 30, 1), ("camera", 1, 16385), ("other", 1 << 30, 1 << 30)]:
    try:
        if target == "window":
            w.windowSize = z.iVec2(x, y)
        else:
            (w.camera if target == "camera" else other).getViewportSize = z.iVec2(x, y)
        error = None
    except Exception as e:
        error = [type(e).__name__, str(e)]
    out.append([error, size(w.windowSize), size(w.camera.getViewportSize), size(other.getViewportSize)])
w.windowSize = z.iVec2(80, 60)
cam = w.camera
cam.targetPosition = z.Vec3(4, 4, 30)
cam.targetDirection = z.Vec3(0, 0.01, -1)
counter = w.create(zirvprobe.FrameCounter, 3)
w.run()
result(dict(out=out, frames=counter.frames, size=size(cam.getViewportSize)))
""")
    limit = "above this OpenGL context's limit of 16384 x 16384 (GL_MAX_TEXTURE_SIZE)"
    names = ["The window size 1073741824 x 1073741824", "The window size 16385 x 16", "The window size 16 x 1048576",
             "The camera viewport size 1073741824 x 1", "The camera viewport size 1 x 16385",
             "The camera viewport size 1073741824 x 1073741824"]
    for (error, window, camera, other), name in zip(res["out"], names):
        assert error == ["RuntimeError", f"{name} is {limit}"]
        assert (window, camera, other) == ([64, 48], [64, 48], [20, 10])
    assert res["frames"] == 3 and res["size"] == [80, 60]


def test_hostile_image_files_are_refused_before_decoding(tmp_path):
    (tmp_path / "ok.png").write_bytes(png_bytes(5, 3))
    (tmp_path / "wide.png").write_bytes(png_bytes(16385, 1))
    names = ["crash-decoder.gif", "huge-image.gif", "huge-image.webp"]
    res = child_result(f"""
import os
import zirvengine as z
import zirvprobe
ctx = z.Context()
w = z.Window_(z.iVec2(32, 32))
hm = w.create(z.Heightmap, z.iVec2(4, 4))
paths = [os.path.join({REPRO!r}, n) for n in {names!r}] + [{str(tmp_path / "wide.png")!r}]
errors = []
for p in paths:
    for load in (z.Texture, hm.loadTexture):
        try:
            load(p)
            errors.append(None)
        except Exception as e:
            errors.append([type(e).__name__, str(e)])
ok = {str(tmp_path / "ok.png")!r}
loaded = [z.Texture(ok).filePath, hm.loadTexture(ok), hm.getTexture(0).filePath, hm.getTexture(1) is None]
w.create(zirvprobe.FrameCounter, 2)
w.run()
peak = [l for l in open("/proc/self/status") if l.startswith("VmHWM")][0].split()[1]
result(dict(errors=errors, loaded=loaded, peakKB=int(peak)))
""")
    expected = []
    for name in names:
        kind = "GIF" if name.endswith(".gif") else "WebP"
        expected += [["RuntimeError", f"Cannot load image {os.path.join(REPRO, name)}: {kind} images are not read; {READS}"]] * 2
    wide = str(tmp_path / "wide.png")
    expected += [["RuntimeError", f"Cannot load image {wide}: its size 16385 x 1 is above the limit of 16384 x 16384"]] * 2
    assert res["errors"] == expected
    assert res["loaded"] == [str(tmp_path / "ok.png"), 0, str(tmp_path / "ok.png"), True]
    # Nothing near the gigabytes these files used to ask for.
    assert res["peakKB"] < 400_000
