"""Takes a screenshot of a scene script under Xvfb.

Usage: ./scripts/run bench/screenshot_demo.py OUT.png [SCRIPT [ARGS...]]
       (default script: examples/demo.py; SCREENSHOT_DISPLAY picks the X display)

Xvfb keeps its screen as an XWD file (-fbdir); after the scene has drawn for a
while the file is converted to PNG here.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "examples"))
from terrain import write_png  # noqa: E402


def xwd_to_png(xwd_path, png_path):
    with open(xwd_path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    byte_order = fields[7]
    if bits_per_pixel != 32:
        raise RuntimeError(f"unsupported XWD depth {bits_per_pixel}")
    pixels = data[header_size + 12 * ncolors:]
    fmt = "<I" if byte_order == 0 else ">I"

    def pixel(x, y):
        (v,) = struct.unpack_from(fmt, pixels, y * bytes_per_line + 4 * x)
        return ((v >> 16) & 255, (v >> 8) & 255, v & 255, 255)

    write_png(png_path, width, height, pixel)
    return width, height


def main():
    if len(sys.argv) < 2 or not sys.argv[1].endswith(".png"):
        raise SystemExit(__doc__.strip())
    out = os.path.abspath(sys.argv[1])
    script = sys.argv[2:] or [os.path.join(ROOT, "examples", "demo.py")]
    with tempfile.TemporaryDirectory() as fbdir:
        display = os.environ.get("SCREENSHOT_DISPLAY") or f":{90 + os.getpid() % 100}"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-fbdir", fbdir, "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        scene = None
        try:
            time.sleep(1.0)
            env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
            env.setdefault("ZIRV_SOURCE_PATH", ROOT)
            scene = subprocess.Popen([sys.executable] + script, env=env, cwd=ROOT)
            time.sleep(float(os.environ.get("SCREENSHOT_DELAY", "4")))
            if scene.poll() is not None:
                raise SystemExit(f"the scene ended before the screenshot (exit {scene.returncode})")
            size = xwd_to_png(os.path.join(fbdir, "Xvfb_screen0"), out)
            print(f"wrote {out} ({size[0]}x{size[1]})")
        finally:
            if scene is not None and scene.poll() is None:
                scene.kill()
                scene.wait()
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    main()
