import math
import struct
from fractions import Fraction

import pytest

import zirvengine as z
from zirvengine import Vec2, Vec3, Vec4, iVec2, iVec3, iVec4, uVec2, uVec3, uVec4

FLOAT = [Vec2, Vec3, Vec4]
SIGNED = [iVec2, iVec3, iVec4]
UNSIGNED = [uVec2, uVec3, uVec4]
INTEGER = SIGNED + UNSIGNED
ALL = FLOAT + INTEGER
NAMES = "xyzw"
INT_MIN, INT_MAX, UINT_MAX = -(2**31), 2**31 - 1, 2**32 - 1


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def comps(v):
    return tuple(getattr(v, n) for n in NAMES[: size(type(v))])


def size(cls):
    return int(cls.__name__[-1])


def sample(cls, *values):
    """A vector of `cls` with the leading `values`, padded with 1."""
    values = values + (1,) * (size(cls) - len(values))
    return cls(*values[: size(cls)])


# --- registration -------------------------------------------------------------

def test_registration_order():
    names = [n for n in vars(z) if not n.startswith("__")]
    expected = ["length", "length2", "distance", "distance2", "dot", "orientedAngle",
                "Vec2", "Vec3", "Vec4", "iVec2", "iVec3", "iVec4", "uVec2", "uVec3", "uVec4"]
    assert names[: len(expected)] == expected
    assert names.index("uVec4") < names.index("ManagedElement")


@pytest.mark.parametrize("cls", ALL)
def test_class_shape(cls):
    assert cls.__bases__[0].__name__ == "pybind11_object"
    assert cls.__hash__ is None
    assert cls.__doc__ is None
    for absent in ("__ne__", "__itruediv__", "__rtruediv__", "__floordiv__", "__neg__",
                   "__getitem__", "__iter__", "__len__", "__reduce__", "__dict__"):
        assert absent not in cls.__dict__
    assert hasattr(cls, "normalize") == (cls in FLOAT)
    with pytest.raises(AttributeError):
        sample(cls, 1).extra = 1


@pytest.mark.parametrize("cls, signatures", [
    (Vec2, ["arg0: float", "arg0: float, arg1: float"]),
    (iVec3, ["arg0: int", "arg0: int, arg1: zirvengine.iVec2", "arg0: zirvengine.iVec2, arg1: int",
             "arg0: int, arg1: int, arg2: int"]),
    (uVec4, ["arg0: int", "arg0: int, arg1: int, arg2: zirvengine.uVec2",
             "arg0: int, arg1: zirvengine.uVec2, arg2: int", "arg0: zirvengine.uVec2, arg1: int, arg2: int",
             "arg0: zirvengine.uVec2, arg1: zirvengine.uVec2", "arg0: int, arg1: zirvengine.uVec3",
             "arg0: zirvengine.uVec3, arg1: int", "arg0: int, arg1: int, arg2: int, arg3: int"]),
])
def test_constructor_overload_order(cls, signatures):
    with pytest.raises(TypeError) as e:
        cls()
    msg = str(e.value)
    assert msg.startswith("__init__(): incompatible constructor arguments. The following argument types are supported:\n")
    for i, sig in enumerate(signatures, 1):
        assert f"    {i}. zirvengine.{cls.__name__}({sig})\n" in msg
    assert f"    {len(signatures) + 1}." not in msg
    assert "Invoked with: " in msg


# --- constructors -------------------------------------------------------------

@pytest.mark.parametrize("make, expected", [
    (lambda: Vec2(2.5), (2.5, 2.5)),
    (lambda: Vec2(1.0, 2.0), (1.0, 2.0)),
    (lambda: Vec2(1, 2), (1.0, 2.0)),  # ints accepted for floats in the conversion pass
    (lambda: Vec3(2.0), (2.0, 2.0, 2.0)),
    (lambda: Vec3(1, Vec2(2, 3)), (1.0, 2.0, 3.0)),
    (lambda: Vec3(Vec2(1.0, 2.0), 3), (1.0, 2.0, 3.0)),
    (lambda: Vec3(1.0, 2.0, 3.0), (1.0, 2.0, 3.0)),
    (lambda: Vec4(7.0), (7.0,) * 4),
    (lambda: Vec4(1.0, 2.0, Vec2(3.0, 4.0)), (1.0, 2.0, 3.0, 4.0)),
    (lambda: Vec4(1.0, Vec2(2.0, 3.0), 4.0), (1.0, 2.0, 3.0, 4.0)),
    (lambda: Vec4(Vec2(1.0, 2.0), 3.0, 4.0), (1.0, 2.0, 3.0, 4.0)),
    (lambda: Vec4(Vec2(1.0, 2.0), Vec2(3.0, 4.0)), (1.0, 2.0, 3.0, 4.0)),
    (lambda: Vec4(1.0, Vec3(2.0, 3.0, 4.0)), (1.0, 2.0, 3.0, 4.0)),
    (lambda: Vec4(Vec3(1.0, 2.0, 3.0), 4.0), (1.0, 2.0, 3.0, 4.0)),
    (lambda: Vec4(1, 2, 3, 4), (1.0, 2.0, 3.0, 4.0)),
    (lambda: Vec2(Fraction(1, 4), True), (0.25, 1.0)),  # number protocol in the conversion pass
    (lambda: iVec2(-3), (-3, -3)),
    (lambda: iVec3(1, iVec2(2, 3)), (1, 2, 3)),
    (lambda: iVec4(iVec3(1, 2, 3), 4), (1, 2, 3, 4)),
    (lambda: iVec4(iVec2(1, 2), iVec2(3, 4)), (1, 2, 3, 4)),
    (lambda: iVec2(True, False), (1, 0)),
    (lambda: iVec2(Fraction(7, 2), Fraction(-7, 2)), (3, -3)),  # truncated as by int()
    (lambda: iVec2(INT_MIN, INT_MAX), (INT_MIN, INT_MAX)),
    (lambda: uVec2(UINT_MAX, 0), (UINT_MAX, 0)),
    (lambda: uVec3(uVec2(1, 2), 3), (1, 2, 3)),
    (lambda: uVec4(1, uVec2(2, 3), 4), (1, 2, 3, 4)),
])
def test_constructors(make, expected):
    v = make()
    assert comps(v) == expected
    assert all(type(c) is type(expected[0]) for c in comps(v))


@pytest.mark.parametrize("make", [
    lambda: Vec2(),
    lambda: Vec2(Vec2(1.0)),  # no copy constructor
    lambda: Vec3(Vec3(1.0)),
    lambda: Vec2(1.0, 2.0, 3.0),
    lambda: Vec2("1"),
    lambda: Vec2(None),
    lambda: Vec3(1.0, None),
    lambda: Vec2(arg0=1.0),
    lambda: Vec3(1.0, iVec2(1, 2)),  # another kind
    lambda: Vec4(Vec3(1.0), Vec2(1.0)),
    lambda: Vec4((1.0, 2.0), 3.0, 4.0),
    lambda: iVec2(1.5, 2),
    lambda: iVec2(1.0),
    lambda: iVec2(2**31, 0),
    lambda: iVec2(INT_MIN - 1, 0),
    lambda: iVec3(1, Vec2(1.0, 2.0)),
    lambda: iVec3(1, uVec2(1, 2)),
    lambda: uVec2(-1, 0),
    lambda: uVec2(2**32, 0),
    lambda: uVec3(-1),
    lambda: uVec4(1, 2, 3, 4.0),
    lambda: uVec3(1, iVec2(1, 2)),
])
def test_constructor_refusals(make):
    with pytest.raises(TypeError):
        make()


# --- components -----------------------------------------------------------------

@pytest.mark.parametrize("cls, value, read", [
    (Vec2, 0.1, 0.10000000149011612),
    (Vec2, 3, 3.0),
    (Vec2, 1e39, math.inf),
    (Vec2, -1e39, -math.inf),
    (Vec2, 10**39, math.inf),
    (iVec2, INT_MIN, INT_MIN),
    (iVec2, INT_MAX, INT_MAX),
    (iVec2, True, 1),
    (uVec2, UINT_MAX, UINT_MAX),
    (uVec2, 2**31, 2**31),
])
def test_component_values(cls, value, read):
    v = cls(value)
    assert v.x == read and v.y == read
    w = cls(0)
    w.y = value
    assert comps(w) == (type(read)(0), read)


@pytest.mark.parametrize("cls", ALL)
def test_components_read_write_in_order(cls):
    v = cls(0)
    for i, name in enumerate(NAMES[: size(cls)]):
        setattr(v, name, i + 1)
    assert comps(v) == tuple(type(v.x)(i + 1) for i in range(size(cls)))
    for absent in NAMES[size(cls):]:
        assert not hasattr(v, absent)


@pytest.mark.parametrize("cls, value", [
    (Vec2, "1"), (Vec2, None), (Vec2, Vec2(1.0)),
    (iVec2, 1.5), (iVec2, 2.0), (iVec2, 2**31), (iVec2, None),
    (uVec2, -1), (uVec2, 2**32), (uVec2, 0.0),
])
def test_component_assignment_refusals(cls, value):
    v = cls(7)
    with pytest.raises(TypeError):
        v.x = value
    assert v.x == 7


# --- arithmetic ------------------------------------------------------------------

@pytest.mark.parametrize("make, expected", [
    # integer wrapping modulo 2^32
    (lambda: iVec2(INT_MAX, 0) + iVec2(1, 0), (INT_MIN, 0)),
    (lambda: iVec2(INT_MIN, 0) - iVec2(1, 0), (INT_MAX, 0)),
    (lambda: iVec2(65536, -65536) * iVec2(65536, 65536), (0, 0)),
    (lambda: iVec2(INT_MAX, INT_MIN) * 2, (-2, 0)),
    (lambda: iVec3(INT_MIN, 1, 2) * -1, (INT_MIN, -1, -2)),
    (lambda: uVec2(0, 0) - uVec2(1, 0), (UINT_MAX, 0)),
    (lambda: uVec2(1, 0) - uVec2(2, 0), (UINT_MAX, 0)),
    (lambda: uVec2(UINT_MAX, 1) + uVec2(1, 1), (0, 2)),
    (lambda: uVec2(UINT_MAX, 3) * 2, (UINT_MAX - 1, 6)),
    # integer division: signed truncates toward zero, INT_MIN / -1 wraps
    (lambda: iVec2(-7, 7) / 2, (-3, 3)),
    (lambda: iVec2(7, -7) / 2, (3, -3)),
    (lambda: iVec2(7, -7) / -2, (-3, 3)),
    (lambda: iVec2(INT_MIN, 5) / -1, (INT_MIN, -5)),
    (lambda: iVec4(INT_MIN, INT_MAX, -1, 0) / -1, (INT_MIN, -INT_MAX, 1, 0)),
    (lambda: uVec2(7, 9) / 2, (3, 4)),
    (lambda: uVec2(UINT_MAX, 2**31) / 2**31, (1, 1)),
    # component-wise products and scalar products from either side
    (lambda: iVec3(1, 2, 3) * iVec3(4, 5, 6), (4, 10, 18)),
    (lambda: 3 * uVec2(1, 2), (3, 6)),
    (lambda: Vec2(1.5, 2.0) * Vec2(2.0, 3.0), (3.0, 6.0)),
    (lambda: Vec2(1.5, 2.0) * 2, (3.0, 4.0)),
    (lambda: 2 * Vec2(1.5, 2.0), (3.0, 4.0)),
    (lambda: 2.0 * Vec2(1.5, 2.0), (3.0, 4.0)),
    (lambda: Vec3(1.0, 2.0, 3.0) - Vec3(0.5), (0.5, 1.5, 2.5)),
    (lambda: Vec4(1.0) + Vec4(1.0, 2.0, 3.0, 4.0), (2.0, 3.0, 4.0, 5.0)),
])
def test_arithmetic(make, expected):
    assert comps(make()) == expected


@pytest.mark.parametrize("make, expected", [
    # a division, not a multiplication by a rounded reciprocal
    (lambda: Vec2(1.0, 1.0) / 3, (0.3333333432674408,) * 2),
    (lambda: Vec2(3.0, 3.0) / 7, (0.4285714328289032,) * 2),
    # the scalar is rounded to single precision before the division
    (lambda: Vec2(1.0, 0.0) / 0.1, (f32(1.0 / f32(0.1)), 0.0)),
    # single-precision sums and products
    (lambda: Vec2(16777216.0, 1.0) + Vec2(1.0, 1.0), (16777216.0, 2.0)),
    (lambda: Vec2(0.1, 0.0) * Vec2(0.1, 0.0), (f32(f32(0.1) * f32(0.1)), 0.0)),
    (lambda: Vec3(0.1) * 3, (f32(f32(0.1) * 3),) * 3),
    # IEEE results without checks
    (lambda: Vec2(3e38, -3e38) * 2, (math.inf, -math.inf)),
    (lambda: Vec2(1.0, -1.0) / 0, (math.inf, -math.inf)),
])
def test_float_precision(make, expected):
    assert comps(make()) == expected


def test_float_zero_over_zero_is_nan():
    assert all(math.isnan(c) for c in comps(Vec3(0.0) / 0.0))


@pytest.mark.parametrize("cls", INTEGER)
@pytest.mark.parametrize("zero", [0, False])
def test_integer_division_by_zero_raises(cls, zero):
    v = sample(cls, 5, 7)
    with pytest.raises(ZeroDivisionError):
        v / zero
    assert comps(v) == comps(sample(cls, 5, 7))


@pytest.mark.parametrize("a, b, equal", [
    (Vec2(1.0, 2.0), Vec2(1.0, 2.0), True),
    (Vec2(1.0, 2.0), Vec2(1.0, 2.5), False),
    (Vec2(-0.0, 0.0), Vec2(0.0, 0.0), True),
    (Vec2(math.nan, 0.0), Vec2(math.nan, 0.0), False),
    (Vec4(1.0, 2.0, 3.0, 4.0), Vec4(1.0, 2.0, 3.0, 5.0), False),
    (iVec3(1, 2, 3), iVec3(1, 2, 3), True),
    (uVec4(1, 2, 3, 4), uVec4(1, 2, 3, 0), False),
    (Vec2(1.0), (1.0, 1.0), False),
    (Vec2(1.0), iVec2(1), False),
    (Vec2(1.0), Vec3(1.0), False),
    (iVec2(1), uVec2(1), False),
])
def test_equality(a, b, equal):
    assert (a == b) is equal
    assert (a != b) is not equal


def test_nan_vector_unequal_to_itself():
    v = Vec2(math.nan, 0.0)
    assert not (v == v)


# --- in-place operators -------------------------------------------------------------

def test_in_place_keeps_object_division_rebinds():
    a = b = Vec2(1.0, 2.0)
    a += Vec2(1.0, 1.0)
    assert a is b and comps(b) == (2.0, 3.0)
    a /= 2.0
    assert a is not b
    assert comps(a) == (1.0, 1.5) and comps(b) == (2.0, 3.0)


@pytest.mark.parametrize("cls", ALL)
def test_in_place_identity(cls):
    a = b = sample(cls, 2, 3)
    a += sample(cls, 1, 1)
    a -= sample(cls, 2, 1)
    a *= 3
    assert a is b
    assert comps(b)[:2] == (type(b.x)(3), type(b.x)(9))
    a *= sample(cls, 2, 2)  # no in-place form: a new vector
    assert a is not b and comps(a)[:2] == (type(b.x)(6), type(b.x)(18))
    c = d = sample(cls, 4, 8)
    c /= 2
    assert c is not d and comps(d)[:2] == (type(b.x)(4), type(b.x)(8))


def test_in_place_with_foreign_operand_falls_back_or_raises():
    a = b = Vec2(1.0, 2.0)
    with pytest.raises(TypeError):
        a += Vec3(1.0)
    with pytest.raises(TypeError):
        a *= iVec2(1)
    assert a is b and comps(a) == (1.0, 2.0)


# --- operand rules -------------------------------------------------------------------

@pytest.mark.parametrize("cls, method, operand", [
    (Vec2, "__add__", Vec3(1.0)),
    (Vec2, "__add__", iVec2(1)),
    (Vec2, "__add__", (1.0, 1.0)),
    (Vec2, "__add__", 1.0),
    (Vec2, "__add__", None),
    (Vec2, "__sub__", uVec2(1)),
    (Vec2, "__mul__", "2"),
    (Vec2, "__mul__", Vec3(1.0)),
    (Vec2, "__rmul__", Vec2(1.0)),
    (Vec2, "__truediv__", Vec2(1.0)),
    (Vec2, "__iadd__", 1.0),
    (Vec2, "__isub__", Vec4(1.0)),
    (Vec2, "__imul__", Vec2(1.0)),
    (Vec2, "__eq__", (1.0, 1.0)),
    (Vec2, "__eq__", None),
    (Vec2, "__eq__", Vec3(1.0)),
    (iVec2, "__mul__", 1.5),
    (iVec2, "__truediv__", 2.0),
    (iVec2, "__add__", uVec2(1)),
    (iVec2, "__imul__", 2**31),
    (uVec2, "__mul__", -1),
    (uVec2, "__truediv__", -1),
    (uVec2, "__imul__", 2**32),
])
def test_foreign_operand_returns_not_implemented(cls, method, operand):
    v = cls(1)
    assert getattr(v, method)(operand) is NotImplemented
    assert comps(v) == comps(cls(1))


class Reflected:
    def __radd__(self, other):
        return "radd"

    def __rtruediv__(self, other):
        return "rtruediv"

    def __rmul__(self, other):
        return "rmul"


@pytest.mark.parametrize("cls", [Vec2, iVec3, uVec4])
def test_foreign_operand_gets_its_reflected_operator(cls):
    v = cls(1)
    assert v + Reflected() == "radd"
    assert v / Reflected() == "rtruediv"
    assert v * Reflected() == "rmul"


@pytest.mark.parametrize("op", [
    lambda: Vec2(1.0) + Vec3(1.0),
    lambda: Vec2(1.0) - iVec2(1),
    lambda: Vec2(1.0) + (1.0, 1.0),
    lambda: (1.0, 1.0) + Vec2(1.0),
    lambda: Vec2(1.0) + 1.0,
    lambda: 1.0 + Vec2(1.0),
    lambda: 1.0 / Vec2(1.0),
    lambda: Vec2(1.0) / Vec2(1.0),
    lambda: Vec2(1.0) // 2,
    lambda: -Vec2(1.0),
    lambda: iVec2(1) * 1.5,
    lambda: 1.5 * iVec2(1),
    lambda: iVec2(1) / 2.0,
    lambda: uVec2(1) * -1,
    lambda: Vec3(1.0) * Vec4(1.0),
    lambda: Vec2(1.0)[0],
    lambda: len(Vec2(1.0)),
    lambda: hash(Vec2(1.0)),
    lambda: {Vec2(1.0): 1},
    lambda: {iVec2(1)},
])
def test_unsupported_operations_raise_type_error(op):
    with pytest.raises(TypeError):
        op()


def test_no_unpacking():
    with pytest.raises(TypeError):
        x, y = Vec2(1.0)


def test_results_are_new_objects():
    a = Vec2(1.0, 2.0)
    for r in (a + Vec2(0.0), a - Vec2(0.0), a * 1, 1 * a, a * Vec2(1.0), a / 1, a.normalize()):
        assert type(r) is Vec2 and r is not a
    assert comps(a) == (1.0, 2.0)


# --- normalize -----------------------------------------------------------------------

@pytest.mark.parametrize("v, expected", [
    (Vec2(3.0, 4.0), (0.6000000238418579, 0.800000011920929)),
    (Vec2(0.0, 5.0), (0.0, 1.0)),
    (Vec3(0.0, 0.0, -2.0), (0.0, 0.0, -1.0)),
    (Vec4(2.0), (0.5, 0.5, 0.5, 0.5)),
    # reciprocal of the length times each component, not a division
    (Vec2(3.0, 0.0), (f32(3.0 * f32(1.0 / 3.0)), 0.0)),
    # ((x*x + y*y) + z*z): another order rounds the squared length differently
    (Vec3(3.0, 0.007, 0.0011), tuple(f32(c * f32(1.0 / f32(math.sqrt(9.000049591064453))))
                                     for c in (3.0, f32(0.007), f32(0.0011)))),
    # ((x*x + y*y) + (z*z + w*w))
    (Vec4(1.0, 3.0, 0.0011, 7000.0), tuple(f32(c * f32(1.0 / f32(math.sqrt(49000008.0))))
                                           for c in (1.0, 3.0, f32(0.0011), 7000.0))),
])
def test_normalize(v, expected):
    before = comps(v)
    assert comps(v.normalize()) == expected
    assert comps(v) == before


@pytest.mark.parametrize("cls", FLOAT)
def test_normalize_zero_vector_gives_nan(cls):
    assert all(math.isnan(c) for c in comps(cls(0.0).normalize()))


# --- text forms ------------------------------------------------------------------------

@pytest.mark.parametrize("v, text", [
    (Vec2(1.0, 2.0), "vec2(1.000000, 2.000000)"),
    (Vec3(0.5, -1.0, 0.0), "vec3(0.500000, -1.000000, 0.000000)"),
    (Vec4(0.1, 2.0, 3.0, 4.0), "vec4(0.100000, 2.000000, 3.000000, 4.000000)"),
    (Vec2(math.inf, -math.inf), "vec2(inf, -inf)"),
    (Vec2(math.nan, -math.nan), "vec2(nan, nan)"),
    (Vec3(0.0) / 0.0, "vec3(nan, nan, nan)"),
    (Vec2(-3.4028234663852886e38, 1e-7), "vec2(-340282346638528859811704183484516925440.000000, 0.000000)"),
    (iVec3(1, -2, 3), "ivec3(1, -2, 3)"),
    (iVec4(1, 2, 3, 4), "ivec4(1, 2, 3, 4)"),
    (iVec2(INT_MIN, INT_MAX), "ivec2(-2147483648, 2147483647)"),
    (uVec2(4294967295, 0), "uvec2(4294967295, 0)"),
    (uVec2(2147483648, 1), "uvec2(2147483648, 1)"),
    (uVec3(1, 2, 3), "uvec3(1, 2, 3)"),
    (uVec4(0, 1, 2, 3), "uvec4(0, 1, 2, 3)"),
])
def test_text_forms(v, text):
    assert repr(v) == text
    assert str(v) == text


def test_negative_nan_prints_as_nan():
    v = Vec2(-math.nan, 0.0)
    assert math.copysign(1.0, v.x) == -1.0  # the sign bit survives in the component
    assert repr(v) == "vec2(nan, 0.000000)"


def test_widest_text_form():
    big = 3.4028234663852886e38
    text = repr(Vec4(-big))
    assert text == "vec4(" + ", ".join(["-340282346638528859811704183484516925440.000000"] * 4) + ")"
