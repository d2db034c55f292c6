"""What the vectors' C-level paths must keep: each operand kind gives the
binding's answer, objects made by either path behave alike, in-place
operators keep their object, views write through, 32-bit and
single-precision rules hold, and help() shows the binding's signatures."""
import copy
import math
import pickle
import pydoc
import struct
import weakref
from fractions import Fraction

import pytest

import zirvengine as z
import zirvprobe
from zirvengine import Vec2, Vec3, Vec4, iVec2, iVec3, iVec4, uVec2, uVec3, uVec4

ALL = [Vec2, Vec3, Vec4, iVec2, iVec3, iVec4, uVec2, uVec3, uVec4]
INT_MIN, INT_MAX, UINT_MAX = -(2**31), 2**31 - 1, 2**32 - 1


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def comps(v):
    size = next(int(c.__name__[-1]) for c in type(v).__mro__ if c in ALL)
    return tuple(getattr(v, n) for n in "xyzw"[:size])


class MyVec2(Vec2):
    pass


class MyIVec2(iVec2):
    pass


class Index:
    """An integer through __index__ only."""

    def __index__(self):
        return 3


class Reflected:
    def __radd__(self, other):
        return "radd"

    def __rmul__(self, other):
        return "rmul"

    def __mul__(self, other):
        return "mul"

    def __eq__(self, other):
        return "eq"


def pybind_made(cls, *args):
    """An object built by the binding's own constructor, not the class's call."""
    v = cls.__new__(cls)
    v.__init__(*args)
    return v


SCOPE = dict(globals())

# expression, then the class and components of the result, an exception type,
# or a plain value (True, False, "rmul", ...)
OPERANDS = [
    # exact operands of the class
    ("Vec2(1.5, 2) + Vec2(0.25, 1)", (Vec2, (1.75, 3.0))),
    ("Vec3(1, 2, 3) - Vec3(0.5)", (Vec3, (0.5, 1.5, 2.5))),
    ("Vec4(1, 2, 3, 4) * Vec4(2)", (Vec4, (2.0, 4.0, 6.0, 8.0))),
    ("uVec3(1, 2, 3) * uVec3(2, 2, 2)", (uVec3, (2, 4, 6))),
    # Python subclasses on either side, and objects built by the binding itself
    ("MyVec2(1, 2) + Vec2(1, 1)", (Vec2, (2.0, 3.0))),
    ("Vec2(1, 2) + MyVec2(1, 1)", (Vec2, (2.0, 3.0))),
    ("MyVec2(1, 2) * MyVec2(2, 2)", (Vec2, (2.0, 4.0))),
    ("Vec2(1, 2) * MyVec2(2, 2)", (Vec2, (2.0, 4.0))),
    ("2 * MyVec2(1, 2)", (Vec2, (2.0, 4.0))),
    ("MyIVec2(1, 2) - iVec2(1, 1)", (iVec2, (0, 1))),
    ("pybind_made(Vec2, 1.0, 2.0) + pybind_made(Vec2, 1.0)", (Vec2, (2.0, 3.0))),
    ("Vec2(1, 2) + pybind_made(Vec2, 1.0)", (Vec2, (2.0, 3.0))),
    ("pybind_made(iVec2, 7) / 2", (iVec2, (3, 3))),
    # other vector classes, tuples, lists, None
    ("Vec2(1, 2) + iVec2(1, 1)", TypeError),
    ("Vec2(1, 2) + Vec3(1)", TypeError),
    ("Vec3(1) * Vec2(1)", TypeError),
    ("iVec2(1, 2) - uVec2(1, 1)", TypeError),
    ("MyVec2(1, 2) + MyIVec2(1, 1)", TypeError),
    ("Vec2(1, 2) + (1, 1)", TypeError),
    ("(1, 1) + Vec2(1, 2)", TypeError),
    ("Vec2(1, 2) * [2]", TypeError),
    ("Vec2(1, 2) - None", TypeError),
    # scalars of each kind: float, int (small and beyond 30 bits), bool,
    # __index__, Fraction, out of range
    ("Vec2(1, 2) * 0.5", (Vec2, (0.5, 1.0))),
    ("0.5 * Vec2(1, 2)", (Vec2, (0.5, 1.0))),
    ("Vec2(1, 2) * 3", (Vec2, (3.0, 6.0))),
    ("Vec2(1, 1) * (2**40 + 1)", (Vec2, (f32(2**40), f32(2**40)))),
    ("Vec2(1, 1) * 10**39", (Vec2, (math.inf, math.inf))),
    ("Vec2(1, 1) * 10**400", TypeError),
    ("Vec2(1, 2) * True", (Vec2, (1.0, 2.0))),
    ("True * Vec2(1, 2)", (Vec2, (1.0, 2.0))),
    ("Vec2(1, 2) * Index()", (Vec2, (3.0, 6.0))),
    ("Vec2(1, 2) * Fraction(1, 2)", (Vec2, (0.5, 1.0))),
    ("Fraction(1, 2) * Vec2(1, 2)", (Vec2, (0.5, 1.0))),
    ("Vec2(1, 2) / Fraction(1, 2)", (Vec2, (2.0, 4.0))),
    ("Vec2(1, 2) + 1.0", TypeError),
    ("1 - Vec2(1, 2)", TypeError),
    ("1.0 / Vec2(1, 2)", TypeError),
    ("Vec2(1, 2) * '2'", TypeError),
    ("iVec2(1, 2) * 3", (iVec2, (3, 6))),
    ("3 * iVec2(1, 2)", (iVec2, (3, 6))),
    ("iVec2(1, 2) * Index()", (iVec2, (3, 6))),
    ("iVec2(1, 2) * True", (iVec2, (1, 2))),
    ("iVec2(1, 2) * 1.0", TypeError),
    ("1.0 * iVec2(1, 2)", TypeError),
    ("iVec2(1, 2) / 2.0", TypeError),
    ("iVec2(1, 2) * 2**31", TypeError),
    ("iVec2(1, 2) * -2**31", (iVec2, (INT_MIN, 0))),
    ("iVec2(1, 2) * Fraction(7, 2)", (iVec2, (3, 6))),  # int() of a non-float number
    ("uVec2(1, 2) * (2**32 - 1)", (uVec2, (UINT_MAX, UINT_MAX - 1))),
    ("uVec2(1, 2) * -1", TypeError),
    ("uVec2(1, 2) * 2**32", TypeError),
    ("iVec2(1, 2) / 0", ZeroDivisionError),
    ("uVec3(1) / False", ZeroDivisionError),
    ("Vec2(1, -1) / 0", (Vec2, (math.inf, -math.inf))),
    # the other operand's reflected operators still run
    ("Vec2(1, 2) + Reflected()", "radd"),
    ("Vec2(1, 2) * Reflected()", "rmul"),
    ("Reflected() * Vec2(1, 2)", "mul"),
    ("iVec3(1) * Reflected()", "rmul"),
    # equality
    ("Vec2(1, 2) == Vec2(1, 2)", True),
    ("Vec2(1, 2) != Vec2(1, 2)", False),
    ("Vec2(1, 2) == MyVec2(1, 2)", True),
    ("MyVec2(1, 2) == Vec2(1, 2)", True),
    ("Vec2(1, 2) != MyVec2(1, 3)", True),
    ("Vec2(1, 2) == pybind_made(Vec2, 1.0, 2.0)", True),
    ("Vec2(1, 1) == (1, 1)", False),
    ("Vec2(1, 1) != (1, 1)", True),
    ("Vec2(1, 1) == iVec2(1, 1)", False),
    ("iVec2(1, 1) == uVec2(1, 1)", False),
    ("Vec2(1, 1) == 1", False),
    ("Vec2(1, 2) == Reflected()", "eq"),
    ("Vec2(0.0, 0) == Vec2(-0.0, 0)", True),
    ("Vec2(math.nan, 0) == Vec2(math.nan, 0)", False),
    ("Vec2(math.nan, 0) != Vec2(math.nan, 0)", True),
    ("Vec2(1, 2) < Vec2(1, 3)", TypeError),
]


@pytest.mark.parametrize("expression, expected", OPERANDS, ids=[e for e, _ in OPERANDS])
def test_operand_kinds(expression, expected):
    if isinstance(expected, type) and issubclass(expected, Exception):
        with pytest.raises(expected):
            eval(expression, SCOPE)
        return
    got = eval(expression, SCOPE)
    if isinstance(expected, tuple):
        cls, values = expected
        assert type(got) is cls and comps(got) == values
    else:
        assert got == expected and type(got) is type(expected)


# The operators' methods, called by name, are the binding's: NotImplemented
# for what they do not take.
@pytest.mark.parametrize("method, operand", [
    ("__add__", (1.0, 1.0)), ("__add__", Vec3(1)), ("__mul__", 1.5j), ("__rmul__", Vec2(1)),
    ("__iadd__", 1), ("__imul__", Vec2(1)), ("__truediv__", Vec2(1)), ("__eq__", (1.0, 1.0)),
])
def test_named_methods_give_not_implemented(method, operand):
    v = Vec2(1, 2)
    assert getattr(v, method)(operand) is NotImplemented
    assert comps(v) == (1.0, 2.0)


def view_of_fields():
    fields = zirvprobe.VectorFields()
    return fields.position, fields


ORIGINS = {
    "constructed": lambda: (Vec2(1, 2), None),
    "binding-made": lambda: (pybind_made(Vec2, 1.0, 2.0), None),
    "result": lambda: (Vec2(0.5, 1) * 2, None),
    "subclass": lambda: (MyVec2(1, 2), None),
    "field view": view_of_fields,
}


@pytest.mark.parametrize("origin", ORIGINS)
@pytest.mark.parametrize("step, expected", [
    (lambda a: a.__iadd__(Vec2(1, 1)), (2.0, 3.0)),
    (lambda a: a.__isub__(MyVec2(1, 1)), (0.0, 1.0)),
    (lambda a: a.__imul__(2), (2.0, 4.0)),
    (lambda a: a.__imul__(True), (1.0, 2.0)),
    (lambda a: a.__imul__(Fraction(1, 2)), (0.5, 1.0)),
])
def test_in_place_methods_return_their_object(origin, step, expected):
    a, owner = ORIGINS[origin]()
    assert step(a) is a
    assert comps(a) == expected
    if owner is not None:
        assert comps(owner.position) == expected


@pytest.mark.parametrize("origin", ORIGINS)
def test_in_place_operators_keep_the_object(origin):
    a, owner = ORIGINS[origin]()
    b = a
    a += Vec2(1, 1)
    a -= MyVec2(0.5, 0.5)
    a *= 2
    a *= True
    a *= Fraction(1, 2)
    assert a is b and comps(b) == (1.5, 2.5)
    a *= Vec2(2, 2)  # no in-place form: a new vector, the object unchanged
    a /= 2
    assert a is not b and comps(a) == (1.5, 2.5) and comps(b) == (1.5, 2.5)
    if owner is not None:
        assert comps(owner.position) == (1.5, 2.5)
    with pytest.raises(TypeError):
        b += iVec2(1)
    with pytest.raises(TypeError):
        b *= 1j
    assert comps(b) == (1.5, 2.5)


def test_field_views_write_through_and_keep_their_identity():
    f = zirvprobe.VectorFields()
    view = f.position
    assert f.position is view and f.positionRef() is view
    view.x = 0.1
    view.y = 7
    assert comps(f.position) == (f32(0.1), 7.0)
    view += Vec2(1, 1)
    assert comps(f.positionRef()) == (f32(f32(0.1) + 1), 8.0)
    cell = f.cell
    cell.x = INT_MAX
    cell += iVec3(1, 0, 0)
    cell *= 2
    assert comps(f.cell) == (0, 4, 6)
    f.rect.w = UINT_MAX
    f.rect -= uVec4(0, 0, 0, UINT_MAX)
    assert comps(f.rect) == (1, 2, 3, 0)
    with pytest.raises(TypeError):
        f.rect.x = -1
    with pytest.raises(TypeError):
        f.cell.y = 2**31
    assert comps(f.rect) == (1, 2, 3, 0) and comps(f.cell) == (0, 4, 6)
    # assigning a whole vector copies it in; a copy returned by reference while
    # no view is alive is independent
    f.position = Vec2(3, 4)
    del view
    copy_ = f.positionRef()
    copy_.x = 100
    assert comps(f.position) == (3.0, 4.0)
    # a vector taken by reference is the object itself
    v = Vec2(1, 2)
    zirvprobe.VectorFields.scale(v, 3)
    assert comps(v) == (3.0, 6.0)


def test_getter_results_are_copies():
    camera = z.Camera()
    up = camera.targetUpVector
    up.x = 5
    up += Vec3(1)
    assert comps(camera.targetUpVector) == (0.0, 0.0, 1.0)
    assert type(up) is Vec3 and comps(up) == (6.0, 1.0, 2.0)


@pytest.mark.parametrize("cls, args, expected", [
    (Vec2, (0.1, 2**24 + 1), (0.10000000149011612, 16777216.0)),
    (Vec2, (2**40 + 1,), (f32(2**40),) * 2),
    (Vec2, (1e39, -(10**39)), (math.inf, -math.inf)),
    (Vec3, (True, Vec2(1, 2)), (1.0, 1.0, 2.0)),
    (Vec3, (Fraction(1, 4), 2, 3), (0.25, 2.0, 3.0)),
    (Vec3, (MyVec2(1, 2), 3), (1.0, 2.0, 3.0)),
    (Vec4, (Vec2(1, 2), 3, 4.5), (1.0, 2.0, 3.0, 4.5)),
    (iVec2, (2**30, INT_MIN), (2**30, INT_MIN)),
    (iVec3, (Index(), iVec2(1, 2)), (3, 1, 2)),
    (uVec2, (2**31, UINT_MAX), (2**31, UINT_MAX)),
    (uVec4, (uVec3(1, 2, 3), 2**32 - 1), (1, 2, 3, UINT_MAX)),
])
def test_construction_rules(cls, args, expected):
    v = cls(*args)
    assert type(v) is cls and comps(v) == expected
    assert comps(pybind_made(cls, *args)) == expected


@pytest.mark.parametrize("make", [
    lambda: Vec2(10**400), lambda: Vec2(1.0, arg1=2.0), lambda: Vec3(Vec3(1)), lambda: Vec3(Vec2(1)),
    lambda: Vec4(1, 2, 3), lambda: Vec4(Vec3(1), Vec2(1)), lambda: Vec4(Vec4(1)), lambda: Vec3(1.0, iVec2(1, 2)),
    lambda: Vec3(1, MyIVec2(1, 2)), lambda: iVec2(2**31), lambda: iVec2(1.0, 2), lambda: uVec2(-1, 0),
    lambda: uVec3(2**32), lambda: Vec2((1, 2)), lambda: Vec2(None, 1),
])
def test_construction_refusals(make):
    with pytest.raises(TypeError) as e:
        make()
    assert str(e.value).startswith("__init__(): incompatible constructor arguments.")


def test_subclass_construction_and_second_init():
    v = MyVec2(1, 2)
    assert type(v) is MyVec2 and comps(v) == (1.0, 2.0)

    class Forgetful(Vec2):
        def __init__(self):
            pass

    with pytest.raises(TypeError, match=r"zirvengine\.Vec2\.__init__\(\) must be called"):
        Forgetful()
    # a second __init__ changes nothing, whichever way the object was made
    for w in (Vec2(1, 2), pybind_made(Vec2, 1.0, 2.0), MyVec2(1, 2)):
        assert w.__init__(5.0) is None
        assert comps(w) == (1.0, 2.0)


@pytest.mark.parametrize("cls", ALL)
def test_components_exact_and_refused(cls):
    v = cls(1)
    integral = cls not in (Vec2, Vec3, Vec4)
    v.y = 2**31 - 1 if integral else 0.1
    assert v.y == (2**31 - 1 if integral else 0.10000000149011612)
    v.x = True
    assert v.x == 1 and type(v.x) is (int if integral else float)
    for bad in ("1", None, 1j) + ((1.5, 2**32 if cls in (uVec2, uVec3, uVec4) else 2**31) if integral else ()):
        with pytest.raises(TypeError):
            v.x = bad
    assert v.x == 1
    with pytest.raises(AttributeError):
        del v.x
    with pytest.raises(AttributeError):
        v.q = 1
    # the class's own descriptors and a name built at run time give the same
    assert type(v).x.__get__(v) == getattr(v, "".join(["x"])) == 1


def test_objects_are_plain_values():
    v = Vec2(1, 2)
    ref = weakref.ref(v)
    assert ref() is v
    del v
    assert ref() is None
    for w in (Vec2(1, 2), pybind_made(Vec2, 1.0, 2.0)):
        with pytest.raises(TypeError):
            pickle.dumps(w)
        with pytest.raises(TypeError):
            copy.copy(w)
        with pytest.raises(TypeError):
            hash(w)
    # many objects live and die: every one keeps its own value
    kept = [Vec3(i, 0, 0) + Vec3(0, i, 0) for i in range(1000)]
    assert [comps(k) for k in kept[::250]] == [(i, i, 0) for i in (0.0, 250.0, 500.0, 750.0)]


@pytest.mark.parametrize("call, expected", [
    (lambda: z.length(MyVec2(3, 4)), 5.0),
    (lambda: z.length(pybind_made(Vec3, 1.0, 2.0, 2.0)), 3.0),
    (lambda: z.dot(Vec4(1, 2, 3, 4), Vec4(1)), 10.0),
    (lambda: z.distance2(Vec2(1, 1), MyVec2(4, 5)), 25.0),
    (lambda: z.orientedAngle(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1)), -1.5707963705062866),
    (lambda: MyVec2(3, 4).normalize(), (0.6000000238418579, 0.800000011920929)),
    (lambda: Vec2.normalize(MyVec2(0, 2)), (0.0, 1.0)),
])
def test_functions_take_subclasses(call, expected):
    got = call()
    assert (comps(got) if isinstance(got, Vec2) else got) == expected


@pytest.mark.parametrize("call", [
    lambda: z.length(iVec2(3, 4)), lambda: z.length((3.0, 4.0)), lambda: z.length(Vec2(1), Vec2(1)),
    lambda: z.length(arg0=Vec2(1)), lambda: z.dot(Vec2(1), Vec3(1)), lambda: z.distance(Vec2(1), MyIVec2(1)),
    lambda: z.orientedAngle(Vec2(1), Vec2(1), Vec2(1)), lambda: Vec2.normalize(iVec2(1)),
])
def test_functions_refuse_with_the_overload_list(call):
    with pytest.raises(TypeError) as e:
        call()
    assert "incompatible function arguments. The following argument types are supported:" in str(e.value)


@pytest.mark.parametrize("name, doc", [
    ("__iadd__", "__iadd__(self: zirvengine.Vec2, arg0: zirvengine.Vec2) -> zirvengine.Vec2\n"),
    ("__isub__", "__isub__(self: zirvengine.Vec2, arg0: zirvengine.Vec2) -> zirvengine.Vec2\n"),
    ("__imul__", "__imul__(self: zirvengine.Vec2, arg0: float) -> zirvengine.Vec2\n"),
    ("__add__", "__add__(self: zirvengine.Vec2, arg0: zirvengine.Vec2) -> zirvengine.Vec2\n"),
    ("normalize", "normalize(self: zirvengine.Vec2) -> zirvengine.Vec2\n"),
    ("__repr__", "__repr__(self: zirvengine.Vec2) -> str\n"),
])
def test_method_signatures(name, doc):
    assert getattr(Vec2, name).__doc__ == doc


def test_help_texts():
    text = pydoc.render_doc(iVec3, renderer=pydoc.plaintext)
    for line in ("__iadd__(self: zirvengine.iVec3, arg0: zirvengine.iVec3) -> zirvengine.iVec3",
                 "__imul__(self: zirvengine.iVec3, arg0: int) -> zirvengine.iVec3",
                 "1. __init__(self: zirvengine.iVec3, arg0: int) -> None",
                 "4. __init__(self: zirvengine.iVec3, arg0: int, arg1: int, arg2: int) -> None",
                 "__hash__ = None"):
        assert line in text
    assert z.length.__doc__.startswith("length(*args, **kwargs)\nOverloaded function.\n\n1. length(arg0: ")
    assert z.Delegate.broadcast.__doc__ == "broadcast(self: zirvengine.Delegate, *args) -> None\n"


def test_changes_to_a_class_take_effect(child):
    # in a child: the classes stay changed for the rest of the process
    out = child("""
import zirvengine as z
v = z.Vec2(1, 2)
z.Vec2.x = property(lambda self: "patched x")
z.Vec2.__add__ = lambda self, other: "patched +"
z.Vec2.__eq__ = lambda self, other: "patched =="
z.Vec2.__repr__ = lambda self: "patched repr"
z.Vec2.__imul__ = lambda self, other: "patched *="
v *= 2
print(z.Vec2(1).x, z.Vec2(1) + z.Vec2(1), z.Vec2(1) == z.Vec2(1), repr(z.Vec2(1)), v, z.Vec2(3).y, sep="|")
""")
    assert out.stdout.strip() == "patched x|patched +|patched ==|patched repr|patched *=|3.0"
