"""Unit drawing: frame time of N animated, moving 32 x 48 units on a 256 x 256
terrain at 1024 x 768, against a bare C++ program drawing the same quads
(one blended pass, and the engine's two passes) and against pygame and
pyglet moving as many sprites. All rows run in this one run, on one X server
(an Xvfb of its own when there is no DISPLAY); each figure is the median of
the repeats, and the ratios compare figures of this run only. Besides the
frame time it reports the CPU time of each process (all its threads), which
varies less than wall time on a shared machine.

    ./scripts/bench unit_drawing
    ./scripts/run bench/unit_drawing.py [--counts 1000 10000] [--repeats 3]

The engine row runs in a child process of the module's Python; the peers run
under the system Python with Debian's python3-pygame and python3-pyglet.
"""
import argparse
import math
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
W, H = 1024, 768
# The scene of bench/bare_units.cpp.
CELLS, RADIUS, THETA, PHI, SIZE_FACTOR = 256, 220.0, -90.0, 50.0, 0.237
SPRITE_W, SPRITE_H, FRAMES = 32, 48, 8
SYSTEM_PYTHON = "/usr/bin/python3"


def frames_for(n):
    """Measured frames per run: about the same wall time at every count."""
    return {0: 60, 1000: 60, 10000: 20}.get(n, 6)


# --- the engine row (child process) ---------------------------------------------

def sprite_pixel(frame, x, y):
    """The walker of the bare program: an opaque body with a half-transparent outline."""
    dx, sway = x - SPRITE_W // 2, frame % 4 - 2
    if abs(dx + (sway if y > 30 else 0)) < 9 and 4 < y < 44:
        return (60 + 20 * frame, 90, 200, 255)
    if abs(dx) < 11 and 2 < y < 46:
        return (0, 0, 0, 128)
    return (0, 0, 0, 0)


def write_asset(folder):
    """A sheet of 8 frames and a list that uses them for each of the five stored directions."""
    sys.path.insert(0, os.path.join(ROOT, "examples"))
    from terrain import write_png
    sheet = os.path.join(folder, "walker.png")
    write_png(sheet, SPRITE_W * FRAMES, SPRITE_H,
              lambda x, y: sprite_pixel(x // SPRITE_W, x % SPRITE_W, y))
    frames = os.path.join(folder, "walker.txt")
    with open(frames, "w") as f:
        for _ in range(5):
            for k in range(FRAMES):
                f.write(f"{k * SPRITE_W},0,{SPRITE_W},{SPRITE_H},{SPRITE_W // 2},{SPRITE_H}\n")
    return f"{sheet}:{frames}"


def engine_row(n, frames):
    import zirvengine as z
    ctx = z.Context()
    window = z.Window_(z.iVec2(W, H))
    terrain = window.create(z.Heightmap, z.iVec2(CELLS, CELLS))
    camera = z.HeightmapCamera(terrain)
    camera.aim2DPosition = z.Vec2(CELLS / 2, CELLS / 2)
    camera.radius, camera.theta, camera.phi = RADIUS, THETA, PHI
    window.camera = camera

    folder = tempfile.mkdtemp(prefix="zirv_bench_units_")
    try:
        asset = z.AnimatedUnitAsset([write_asset(folder)], [FRAMES / 25.0], [0.0])
        units = window.create(z.UnitManager, terrain)
        units.baseUnitSizeFactor = SIZE_FACTOR
        units.unitsCanWrapAroundWorld = True
        rng = random.Random(7)
        for _ in range(n):
            u = units.create(z.Unit, asset, z.Vec2(rng.uniform(0, CELLS), rng.uniform(0, CELLS)))
            a = rng.uniform(0, 2 * math.pi)
            u.direction = z.Vec2(math.cos(a), math.sin(a))
            u.speed = 3.0
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    warm = 5
    marks = []

    def frame():
        marks.append((time.perf_counter(), time.process_time()))
        if len(marks) > warm + frames:
            window.close()

    window.create(z.TimerManager).addAbsoluteTimer(frame, 0.0, True)
    window.run()
    (wall0, cpu0), (wall1, cpu1) = marks[warm], marks[-1]
    print(f"{(wall1 - wall0) * 1000 / frames:.6f} {(cpu1 - cpu0) * 1000 / frames:.6f}")
    del units, terrain, window, ctx


# --- the driver ------------------------------------------------------------------

def free_display():
    for number in range(90, 200):
        if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return f":{number}"
    raise SystemExit("no free X display number")


class Server:
    """The DISPLAY in use, or an Xvfb started for the run."""

    def __init__(self):
        self.process = None
        self.display = os.environ.get("DISPLAY")
        if self.display:
            return
        if not shutil.which("Xvfb"):
            raise SystemExit("no DISPLAY and no Xvfb")
        self.display = os.environ.get("ZIRV_XVFB_DISPLAY") or free_display()
        if os.path.exists(f"/tmp/.X{self.display[1:]}-lock"):
            raise SystemExit(f"display {self.display} is in use")
        self.process = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = f"/tmp/.X11-unix/X{self.display[1:]}"
        for _ in range(100):
            if os.path.exists(socket) or self.process.poll() is not None:
                break
            time.sleep(0.05)
        time.sleep(0.3)
        if self.process.poll() is not None:
            raise SystemExit(f"Xvfb {self.display} did not start")

    def close(self):
        if self.process:
            self.process.terminate()
            self.process.wait()


def run(command, env):
    out = subprocess.run(command, env=env, capture_output=True, text=True, timeout=900)
    if out.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({out.returncode}): {out.stderr.strip()[-600:]}")
    wall, cpu = out.stdout.strip().splitlines()[-1].split()
    return float(wall), float(cpu)


def report(results, names, repeats):
    for k, what in ((0, "frame time"), (1, "CPU time of the process (all threads)")):
        print(f"\n{what}, ms per frame, median of {repeats} ({W}x{H}, {CELLS}^2 terrain)")
        print(f"{'units':>8}" + "".join(f"{name:>14}" for name in names))
        for n, r in results.items():
            print(f"{n:>8}" + "".join(f"{r[name][k]:>14.2f}" for name in names))
        print(f"engine / other, {what} (below 1: the engine is faster)")
        print(f"{'units':>8}" + "".join(f"{name:>14}" for name in names[1:]))
        for n, r in results.items():
            print(f"{n:>8}" + "".join(f"{r['engine'][k] / r[name][k]:>14.2f}" for name in names[1:]))
        if 0 in results:
            base = results[0]
            print(f"the units' share, {what}: ms over the same row without units")
            print(f"{'units':>8}{'engine':>14}{'bare 2-pass':>14}{'ratio':>14}")
            for n, r in results.items():
                if n == 0:
                    continue
                e, b = r["engine"][k] - base["engine"][k], r["bare 2-pass"][k] - base["bare 2-pass"][k]
                ratio = f"{e / b:.2f}" if b > 0.05 * r["bare 2-pass"][k] else "(noise)"
                print(f"{n:>8}{e:>14.2f}{b:>14.2f}{ratio:>14}")
    goals = [(10000, "pygame", 1.0, "ahead of pygame"), (10000, "pyglet", 1.0, "ahead of pyglet"),
             (10000, "bare 2-pass", 1.2, "within 1.2x of the bare two-pass program"),
             (1000, "bare 2-pass", 1.1, "within 1.1x of the bare two-pass program")]
    print("\ngoals (frame time; CPU time in brackets)")
    for n, name, limit, text in goals:
        if n in results:
            wall, cpu = (results[n]["engine"][k] / results[n][name][k] for k in (0, 1))
            met = wall < limit if limit == 1.0 else wall <= limit
            print(f"{n} units, {text}: {wall:.2f} ({cpu:.2f}) -> {'met' if met else 'not met'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    # 0: the scene without units, to tell the units' share from the terrain's and the window's.
    parser.add_argument("--counts", type=int, nargs="+", default=[0, 1000, 10000, 100000])
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--engine-row", type=int, nargs=2, metavar=("N", "FRAMES"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.engine_row:
        engine_row(*args.engine_row)
        return 0

    build = os.environ.get("ZIRV_BUILD_DIR", os.path.join(ROOT, "build"))
    bare = os.path.join(build, "bench_bare_units")
    peers = os.path.join(ROOT, "bench", "peers")
    server = Server()
    try:
        env = dict(os.environ, DISPLAY=server.display, SDL_VIDEODRIVER="x11")
        env.setdefault("ZIRV_SOURCE_PATH", ROOT)
        rows = {
            "engine": lambda n: [sys.executable, os.path.abspath(__file__), "--engine-row", str(n), str(frames_for(n))],
            "bare 1-pass": lambda n: [bare, str(n), "1", str(frames_for(n)), str(W), str(H)],
            "bare 2-pass": lambda n: [bare, str(n), "2", str(frames_for(n)), str(W), str(H)],
            "pygame": lambda n: [SYSTEM_PYTHON, os.path.join(peers, "sprites_pygame.py"), str(n), str(frames_for(n))],
            "pyglet": lambda n: [SYSTEM_PYTHON, os.path.join(peers, "sprites_pyglet.py"), str(n), str(frames_for(n))],
        }
        results = {}  # count -> row -> (wall ms, CPU ms) per frame
        for n in args.counts:
            samples = {name: [] for name in rows}
            # Rows alternate within each repeat, so that drift of the machine spreads over all of them.
            for _ in range(args.repeats):
                for name, command in rows.items():
                    samples[name].append(run(command(n), env))
            results[n] = {name: tuple(statistics.median(s[k] for s in v) for k in (0, 1))
                          for name, v in samples.items()}
            print(f"{n:>7} units: " + ", ".join(f"{name} {r[0]:.2f} ms" for name, r in results[n].items()), flush=True)
    finally:
        server.close()
    report(results, list(rows), args.repeats)
    return 0


if __name__ == "__main__":
    sys.exit(main())
