import math
import struct

import pytest

import zirvengine as z
from zirvengine import Vec2, Vec3, Vec4, iVec2, iVec3, uVec2

HALF_PI = 1.5707963705062866  # single-precision pi / 2
PI = 3.1415927410125732


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def same(a, b):
    """Equal including the sign of zero; NaN matches NaN."""
    if math.isnan(b):
        return math.isnan(a)
    return a == b and math.copysign(1.0, a) == math.copysign(1.0, b)


@pytest.mark.parametrize("call, expected", [
    (lambda: z.length(Vec2(3.0, 4.0)), 5.0),
    (lambda: z.length(Vec3(1.0, 2.0, 2.0)), 3.0),
    (lambda: z.length(Vec4(1.0, 1.0, 1.0, 1.0)), 2.0),
    (lambda: z.length(Vec2(1.0, 1.0)), 1.4142135381698608),  # single-precision root
    (lambda: z.length(Vec2(0.0)), 0.0),
    (lambda: z.length(Vec2(2e19, 2e19)), math.inf),  # the squares overflow in single precision
    (lambda: z.length(Vec3(-math.inf, 0.0, 0.0)), math.inf),
    (lambda: z.length(Vec4(math.nan, 0.0, 0.0, 0.0)), math.nan),
    (lambda: z.length2(Vec2(1.0, 2.0)), 5.0),
    (lambda: z.length2(Vec3(1.0, 2.0, 2.0)), 9.0),
    (lambda: z.length2(Vec4(1.0, 2.0, 3.0, 4.0)), 30.0),
    (lambda: z.length2(Vec2(0.1, 0.0)), f32(f32(0.1) * f32(0.1))),
    (lambda: z.distance(Vec2(1.0, 1.0), Vec2(4.0, 5.0)), 5.0),
    (lambda: z.distance(Vec3(1.0, 1.0, 1.0), Vec3(2.0, 3.0, 3.0)), 3.0),
    (lambda: z.distance(Vec4(1.0), Vec4(2.0)), 2.0),
    (lambda: z.distance2(Vec2(1.0, 1.0), Vec2(4.0, 5.0)), 25.0),
    (lambda: z.distance2(Vec3(0.0), Vec3(1.0, 2.0, 2.0)), 9.0),
    (lambda: z.distance2(Vec4(0.0), Vec4(1.0, 2.0, 3.0, 4.0)), 30.0),
    # the difference is taken in single precision
    (lambda: z.distance2(Vec2(16777216.0, 0.0), Vec2(16777217.0, 0.0)), 0.0),
    (lambda: z.dot(Vec2(1.0, 2.0), Vec2(3.0, 4.0)), 11.0),
    (lambda: z.dot(Vec3(1.0, 2.0, 3.0), Vec3(4.0, 5.0, 6.0)), 32.0),
    (lambda: z.dot(Vec4(1.0, 2.0, 3.0, 4.0), Vec4(1.0)), 10.0),
    (lambda: z.dot(Vec2(math.inf, 1.0), Vec2(0.0, 1.0)), math.nan),
])
def test_measures(call, expected):
    result = call()
    assert type(result) is float
    assert same(result, expected)


# Summation order: (xx + yy) + zz for three components, (xx + yy) + (zz + ww)
# for four. Each case rounds differently under a left-to-right sum.
@pytest.mark.parametrize("call, expected, other_order", [
    (lambda: z.length2(Vec3(3.0, 0.007, 0.0011)), 9.000049591064453, 9.00005054473877),
    (lambda: z.dot(Vec3(3.0, 0.007, 0.0011), Vec3(3.0, 0.007, 0.0011)), 9.000049591064453, 9.00005054473877),
    (lambda: z.length2(Vec4(1.0, 3.0, 0.0011, 7000.0)), 49000008.0, 49000012.0),
    (lambda: z.dot(Vec4(1.0, 3.0, 0.0011, 7000.0), Vec4(1.0, 3.0, 0.0011, 7000.0)), 49000008.0, 49000012.0),
    (lambda: z.distance2(Vec4(0.0), Vec4(1.0, 3.0, 0.0011, 7000.0)), 49000008.0, 49000012.0),
    (lambda: z.length(Vec4(1.0, 3.0, 0.0011, 7000.0)), f32(math.sqrt(49000008.0)), f32(math.sqrt(49000012.0))),
])
def test_summation_order(call, expected, other_order):
    assert expected != other_order
    assert call() == expected


@pytest.mark.parametrize("args, expected", [
    ((Vec2(1.0, 0.0), Vec2(0.0, 1.0)), HALF_PI),
    ((Vec2(0.0, 1.0), Vec2(1.0, 0.0)), -HALF_PI),
    ((Vec2(1.0, 0.0), Vec2(1.0, 0.0)), -0.0),  # zero cross term: negated
    ((Vec2(1.0, 0.0), Vec2(-1.0, 0.0)), -PI),
    ((Vec2(2.0, 0.0), Vec2(0.0, 2.0)), HALF_PI),  # not normalised: dot 0, cross 4
    ((Vec2(2.0, 0.0), Vec2(2.0, 0.0)), -0.0),  # dot 4 clamped to 1
    ((Vec2(-2.0, 0.0), Vec2(2.0, 0.0)), -PI),  # dot -4 clamped to -1
    ((Vec2(0.0, 0.0), Vec2(1.0, 0.0)), -HALF_PI),  # zero vector
    ((Vec2(math.nan, 0.0), Vec2(1.0, 0.0)), math.nan),
    ((Vec3(1.0, 0.0, 0.0), Vec3(0.0, 1.0, 0.0), Vec3(0.0, 0.0, 1.0)), HALF_PI),
    ((Vec3(1.0, 0.0, 0.0), Vec3(0.0, 1.0, 0.0), Vec3(0.0, 0.0, -1.0)), -HALF_PI),
    ((Vec3(1.0, 0.0, 0.0), Vec3(0.0, 1.0, 0.0), Vec3(1.0, 0.0, 0.0)), HALF_PI),  # zero s: positive
    ((Vec3(0.0, 1.0, 0.0), Vec3(1.0, 0.0, 0.0), Vec3(0.0, 0.0, 1.0)), -HALF_PI),
    ((Vec3(1.0, 0.0, 0.0), Vec3(1.0, 0.0, 0.0), Vec3(0.0, 0.0, 1.0)), 0.0),
    ((Vec3(2.0, 0.0, 0.0), Vec3(-2.0, 0.0, 0.0), Vec3(0.0, 0.0, 1.0)), PI),  # clamped, parallel
    ((Vec3(1.0, 0.0, 0.0), Vec3(0.0, 1.0, 0.0), Vec3(0.0, 0.0, 0.001)), HALF_PI),  # ref only gives the sign
    ((Vec3(1.0, 0.0, 0.0), Vec3(0.0, 1.0, 0.0), Vec3(0.0, 0.0, math.nan)), HALF_PI),
])
def test_oriented_angle(args, expected):
    result = z.orientedAngle(*args)
    assert type(result) is float
    assert same(result, expected)


@pytest.mark.parametrize("name, args", [
    ("length", (iVec2(3, 4),)),
    ("length", ((3.0, 4.0),)),
    ("length", (None,)),
    ("length", ()),
    ("length", (Vec2(1.0), Vec2(1.0))),
    ("length2", (uVec2(1),)),
    ("distance", (Vec2(1.0),)),
    ("distance", (Vec2(1.0), Vec3(1.0))),
    ("distance2", (iVec3(1), iVec3(1))),
    ("dot", (Vec2(1.0), Vec3(1.0))),
    ("dot", (Vec4(1.0), 1.0)),
    ("dot", (Vec2(1.0), None)),
    ("orientedAngle", (Vec3(1.0), Vec3(1.0))),
    ("orientedAngle", (Vec2(1.0), Vec2(1.0), Vec2(1.0))),
    ("orientedAngle", (Vec3(1.0), Vec3(1.0), Vec2(1.0))),
    ("orientedAngle", (iVec2(1), iVec2(1))),
])
def test_refusals(name, args):
    with pytest.raises(TypeError) as e:
        getattr(z, name)(*args)
    assert str(e.value).startswith(
        f"{name}(): incompatible function arguments. The following argument types are supported:\n    1. ")


@pytest.mark.parametrize("name, count", [
    ("length", 3), ("length2", 3), ("distance", 3), ("distance2", 3), ("dot", 3), ("orientedAngle", 2),
])
def test_overloads(name, count):
    with pytest.raises(TypeError) as e:
        getattr(z, name)()
    msg = str(e.value)
    assert f"    {count}. " in msg and f"    {count + 1}. " not in msg
    with pytest.raises(TypeError):
        getattr(z, name)(arg0=Vec2(1.0))  # positional only


def test_arguments_are_not_changed():
    a, b = Vec3(1.0, 2.0, 3.0), Vec3(4.0, 5.0, 6.0)
    z.distance(a, b)
    z.orientedAngle(a, b, Vec3(0.0, 0.0, 1.0))
    assert (a.x, a.y, a.z, b.x, b.y, b.z) == (1.0, 2.0, 3.0, 4.0, 5.0, 6.0)
