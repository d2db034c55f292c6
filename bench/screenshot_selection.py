"""Screenshot of the demo with a rectangle selection in progress and the
walkers inside it selected, showing their gauges and names.

Usage: ./scripts/run bench/screenshot_selection.py OUT.png
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

if __name__ == "__main__":
    if len(sys.argv) != 2 or not sys.argv[1].endswith(".png"):
        raise SystemExit(__doc__.strip())
    demo = os.path.join(ROOT, "examples", "demo.py")
    sys.exit(subprocess.call([sys.executable, os.path.join(ROOT, "bench", "screenshot_demo.py"), sys.argv[1],
                              demo, "--show-selection"]))
