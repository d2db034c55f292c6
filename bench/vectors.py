"""Python-level throughput of the vector classes against a pure-Python
`__slots__` vector doing the same work in the same run.

    PYTHONPATH=build/python python3.12 bench/vectors.py [calls]

Prints, per operation, nanoseconds per call for both and the ratio
pure-Python time / engine time (above 1 means the engine is faster).
"""
import math
import sys
import time

import zirvengine as z


class PyVec2:
    __slots__ = ("x", "y")

    def __init__(self, x, y):
        self.x = x
        self.y = y

    def __add__(self, o):
        return PyVec2(self.x + o.x, self.y + o.y)

    def __mul__(self, s):
        return PyVec2(self.x * s, self.y * s)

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

    def __mul__(self, s):
        return PyVec3(self.x * s, self.y * s, self.z * s)

    def __repr__(self):
        return "vec3(%f, %f, %f)" % (self.x, self.y, self.z)


def py_length2(v):
    return math.sqrt(v.x * v.x + v.y * v.y)


def py_length3(v):
    return math.sqrt(v.x * v.x + v.y * v.y + v.z * v.z)


def timed(fn, n):
    best = math.inf
    for _ in range(3):
        t0 = time.perf_counter()
        fn(n)
        best = min(best, time.perf_counter() - t0)
    return best


def loop_empty(n):
    for _ in range(n):
        pass


def cases(cls, length, args):
    a, b = cls(*args), cls(*args)

    def construct(n):
        for _ in range(n):
            cls(*args)

    def add(n):
        for _ in range(n):
            a + b

    def scale(n):
        for _ in range(n):
            a * 2.0

    def measure(n):
        for _ in range(n):
            length(a)

    def text(n):
        for _ in range(n):
            repr(a)

    return [("construct", construct), ("+", add), ("* scalar", scale), ("length", measure), ("repr", text)]


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 10**6
    overhead = timed(loop_empty, n)
    print(f"{n} calls each, best of 3; loop overhead {overhead / n * 1e9:.1f} ns/call subtracted")
    print(f"{'operation':<16}{'engine ns':>10}{'python ns':>10}{'ratio':>8}")
    suites = [
        ("Vec2", cases(z.Vec2, z.length, (1.0, 2.0)), cases(PyVec2, py_length2, (1.0, 2.0))),
        ("Vec3", cases(z.Vec3, z.length, (1.0, 2.0, 3.0)), cases(PyVec3, py_length3, (1.0, 2.0, 3.0))),
    ]
    for name, engine, python in suites:
        for (op, fe), (_, fp) in zip(engine, python):
            te = max(timed(fe, n) - overhead, 1e-9)
            tp = max(timed(fp, n) - overhead, 1e-9)
            print(f"{name + ' ' + op:<16}{te / n * 1e9:>10.1f}{tp / n * 1e9:>10.1f}{tp / te:>8.2f}")


if __name__ == "__main__":
    main()
