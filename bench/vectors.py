"""Python-level cost of the vector classes against a pure-Python `__slots__`
vector doing the same work, and against pygame.math (Debian's python3-pygame,
under the system Python) where it is installed, all in one run.

    PYTHONPATH=build/python python3.12 bench/vectors.py [loops]

Each figure is the median of several repeats of a loop that runs the
operation ten times per iteration, less the median of the same loop with an
empty body, in nanoseconds per operation. "x slots" is slots time / engine
time and "x pygame" is pygame time / engine time: above 1 the engine is
faster.
"""
import json
import math
import os
import statistics
import subprocess
import sys
import time

UNROLL = 10
REPEATS = 7
PEER_PYTHON = "/usr/bin/python3"


class PyVec2:
    __slots__ = ("x", "y")

    def __init__(self, x, y):
        self.x = x
        self.y = y

    def __add__(self, o):
        return PyVec2(self.x + o.x, self.y + o.y)

    def __iadd__(self, o):
        self.x += o.x
        self.y += o.y
        return self

    def __mul__(self, s):
        return PyVec2(self.x * s, self.y * s)

    def __eq__(self, o):
        return self.x == o.x and self.y == o.y

    def normalize(self):
        inv = 1.0 / math.sqrt(self.x * self.x + self.y * self.y)
        return PyVec2(self.x * inv, self.y * inv)

    def __repr__(self):
        return "vec2(%f, %f)" % (self.x, self.y)


class PyVec3:
    __slots__ = ("x", "y", "z")

    def __init__(self, x, y, z):
        self.x = x
        self.y = y
        self.z = z

    def __add__(self, o):
        return PyVec3(self.x + o.x, self.y + o.y, self.z + o.z)

    def __iadd__(self, o):
        self.x += o.x
        self.y += o.y
        self.z += o.z
        return self

    def __mul__(self, s):
        return PyVec3(self.x * s, self.y * s, self.z * s)

    def __eq__(self, o):
        return self.x == o.x and self.y == o.y and self.z == o.z

    def normalize(self):
        inv = 1.0 / math.sqrt(self.x * self.x + self.y * self.y + self.z * self.z)
        return PyVec3(self.x * inv, self.y * inv, self.z * inv)

    def __repr__(self):
        return "vec3(%f, %f, %f)" % (self.x, self.y, self.z)


class PyIVec2(PyVec2):
    __slots__ = ()

    def __add__(self, o):
        return PyIVec2(self.x + o.x, self.y + o.y)

    def __mul__(self, s):
        return PyIVec2(self.x * s, self.y * s)

    def __repr__(self):
        return "ivec2(%d, %d)" % (self.x, self.y)


def py_length2(v):
    return math.sqrt(v.x * v.x + v.y * v.y)


def py_length3(v):
    return math.sqrt(v.x * v.x + v.y * v.y + v.z * v.z)


OPS = ["construct", "+", "+=", "* scalar", "==", ".x read", ".x write", "length", "normalize", "repr"]


def statements(args, scalar, length, normalize):
    """The statement of each operation, or None where the class lacks it."""
    return {
        "construct": f"V({', '.join(map(repr, args))})",
        "+": "a + b",
        "+=": "a += b",
        "* scalar": f"a * {scalar!r}",
        "==": "a == b",
        ".x read": "a.x",
        ".x write": f"a.x = {args[0]!r}",
        "length": length,
        "normalize": "a.normalize()" if normalize else None,
        "repr": "repr(a)",
    }


def make_loop(stmt, namespace):
    body = "; ".join([stmt] * UNROLL) if stmt else "pass"
    names = ", ".join(sorted(namespace))
    src = f"def loop(it, {names}):\n    for _ in it:\n        {body}\n"
    scope = {}
    exec(src, scope)
    loop = scope["loop"]
    return lambda n: loop(range(n), **namespace)


def sample(run, n):
    t0 = time.perf_counter()
    run(n)
    return time.perf_counter() - t0


def suites(z):
    """(name, engine namespace, engine statements, slots namespace, slots statements)."""
    if z is None:
        return []
    return [
        ("Vec2", dict(V=z.Vec2, a=z.Vec2(1.0, 2.0), b=z.Vec2(0.5, 0.25), length=z.length),
         statements((1.0, 2.0), 2.0, "length(a)", True),
         dict(V=PyVec2, a=PyVec2(1.0, 2.0), b=PyVec2(0.5, 0.25), length=py_length2),
         statements((1.0, 2.0), 2.0, "length(a)", True)),
        ("Vec3", dict(V=z.Vec3, a=z.Vec3(1.0, 2.0, 3.0), b=z.Vec3(0.5, 0.25, 0.125), length=z.length),
         statements((1.0, 2.0, 3.0), 2.0, "length(a)", True),
         dict(V=PyVec3, a=PyVec3(1.0, 2.0, 3.0), b=PyVec3(0.5, 0.25, 0.125), length=py_length3),
         statements((1.0, 2.0, 3.0), 2.0, "length(a)", True)),
        ("iVec2", dict(V=z.iVec2, a=z.iVec2(1, 2), b=z.iVec2(3, 4)),
         statements((1, 2), 2, None, False),
         dict(V=PyIVec2, a=PyIVec2(1, 2), b=PyIVec2(3, 4)),
         statements((1, 2), 2, None, False)),
    ]


def peer_suites():
    """pygame.math's vectors, timed under the interpreter that imports them."""
    import pygame.math as pm

    return [
        ("Vec2", dict(V=pm.Vector2, a=pm.Vector2(1.0, 2.0), b=pm.Vector2(0.5, 0.25)),
         statements((1.0, 2.0), 2.0, "a.length()", True)),
        ("Vec3", dict(V=pm.Vector3, a=pm.Vector3(1.0, 2.0, 3.0), b=pm.Vector3(0.5, 0.25, 0.125)),
         statements((1.0, 2.0, 3.0), 2.0, "a.length()", True)),
    ]


def measure(cases, n):
    """Median ns per operation for each (namespace, statement) in `cases`,
    the repeats of all cases interleaved."""
    runs = [(make_loop(s, ns), make_loop(None, ns)) if s else None for ns, s in cases]
    times = [[] for _ in cases]
    empty = [[] for _ in cases]
    for _ in range(REPEATS):
        for i, r in enumerate(runs):
            if r:
                times[i].append(sample(r[0], n))
                empty[i].append(sample(r[1], n))
    result = []
    for i, r in enumerate(runs):
        if not r:
            result.append(None)
            continue
        # A median that does not clear the loop's own cost means the operation
        # is below this loop's resolution: report it as not measured.
        spent = statistics.median(times[i]) - statistics.median(empty[i])
        result.append(spent / (n * UNROLL) * 1e9 if spent > 0 else None)
    return result


def peer_main(n):
    import pygame

    out = {"version": pygame.version.ver}
    for name, ns, stmts in peer_suites():
        figures = measure([(ns, stmts[op]) for op in OPS], n)
        out[name] = dict(zip(OPS, figures))
    json.dump(out, sys.stdout)


def peer_figures(n):
    if not os.access(PEER_PYTHON, os.X_OK):
        return None, "no system Python"
    env = dict(os.environ, PYGAME_HIDE_SUPPORT_PROMPT="1")
    env.pop("PYTHONPATH", None)
    env.pop("PYTHONHOME", None)
    proc = subprocess.run([PEER_PYTHON, os.path.abspath(__file__), "--peer", str(n)],
                          capture_output=True, text=True, env=env)
    if proc.returncode != 0:
        return None, "python3-pygame is not installed" if "pygame" in proc.stderr else proc.stderr.strip()
    return json.loads(proc.stdout), None


def fmt(x, width, style):
    return f"{'-':>{width}}" if x is None else f"{x:>{width}{style}}"


def main():
    args = [a for a in sys.argv[1:] if a != "--peer"]
    n = int(args[0]) if args else 40000
    if "--peer" in sys.argv:
        peer_main(n)
        return
    import zirvengine as z

    peer, why = peer_figures(n)
    print(f"{REPEATS} repeats of {n} loops x {UNROLL} operations, medians, empty loop subtracted")
    if peer is None:
        print(f"pygame.math: not measured ({why})")
    else:
        print(f"pygame.math {peer['version']} under {PEER_PYTHON}")
    print(f"{'operation':<18}{'engine ns':>10}{'slots ns':>10}{'pygame ns':>10}{'x slots':>9}{'x pygame':>9}")
    for name, ens, estmts, sns, sstmts in suites(z):
        engine = measure([(ens, estmts[op]) for op in OPS], n)
        slots = measure([(sns, sstmts[op]) for op in OPS], n)
        theirs = (peer or {}).get(name, {})
        for op, te, ts in zip(OPS, engine, slots):
            if estmts[op] is None:
                continue
            tp = theirs.get(op)
            vs_slots = ts / te if te and ts else None
            vs_peer = tp / te if te and tp else None
            print(f"{name + ' ' + op:<18}{fmt(te, 10, '.1f')}{fmt(ts, 10, '.1f')}{fmt(tp, 10, '.1f')}"
                  f"{fmt(vs_slots, 9, '.2f')}{fmt(vs_peer, 9, '.2f')}")


if __name__ == "__main__":
    main()
