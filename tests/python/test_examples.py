"""The README's example and every script in examples/ run headless as written."""
import os
import re
import subprocess
import sys

import pytest

from conftest import ROOT, child_env, child_result

EXAMPLES = os.path.join(ROOT, "examples")


def readme_example():
    text = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
    return re.search(r"```python\n(.*?)```", text, re.S).group(1)


def test_readme_example_shows_the_terrain_headless():
    # The block runs unchanged; run() is wrapped so that its last frames read
    # back what the window shows.
    value = child_result(f"""
import ctypes
import zirvengine as z
import zirvprobe
gl = ctypes.CDLL("libOpenGL.so.0")
seen = {{}}

class Look(zirvprobe.Probe):
    def update(self, ms, camera):
        size = self.window.windowSize
        pixel = (ctypes.c_ubyte * 4)()
        lit = 0
        for i in range(16):
            for j in range(16):
                gl.glReadPixels(size.x * (2 * i + 1) // 32, size.y * (2 * j + 1) // 32, 1, 1, 0x1908, 0x1401, pixel)
                lit += any(pixel[:3])
        seen["lit"] = lit

run = z.Window_.run
def looking_run(window, *args):
    window.create(Look)
    return run(window, *args)
z.Window_.run = looking_run
exec(compile({readme_example()!r}, "README.md", "exec"))
result(seen)
""", timeout=120)
    assert value["lit"] > 256 // 4, value


def scripts():
    return sorted(f for f in os.listdir(EXAMPLES)
                  if f.endswith(".py") and "__main__" in open(os.path.join(EXAMPLES, f), encoding="utf-8").read())


@pytest.mark.parametrize("script", scripts())
def test_example_runs_headless(script):
    proc = subprocess.run([sys.executable, os.path.join(EXAMPLES, script), "--steps", "20"],
                          capture_output=True, text=True, timeout=120, env=child_env(), cwd=ROOT)
    assert proc.returncode == 0, proc.stdout + proc.stderr
