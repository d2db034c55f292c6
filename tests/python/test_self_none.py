"""None as self: every method and property of every class refuses it."""
import pytest

import zirvengine as z

from conftest import child_result


def bound_classes(scope, seen):
    for value in vars(scope).values():
        if isinstance(value, type) and value.__module__ == "zirvengine" and value not in seen:
            seen.append(value)
            bound_classes(value, seen)
    return seen


CLASSES = [c.__qualname__ for c in bound_classes(z, [])]

# Runs in the child: calls every method and property accessor of one class
# with None as self (and None for each further argument of every overload),
# printing each call first so that a crash names it.
PROBE = """
import sys, zirvengine as z

def arities(doc, name):
    # argument counts of the overloads, read from the signature lines
    counts = []
    for line in (doc or "").splitlines():
        line = line.split(". ", 1)[1] if line[:1].isdigit() and ". " in line else line
        if not line.startswith(name + "(") or line.startswith(name + "(*args, **kwargs)"):
            continue
        depth, count, body = 0, 1, line[len(name) + 1:]
        for ch in body:
            if ch in "([{":
                depth += 1
            elif ch in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif ch == "," and depth == 0:
                count += 1
        counts.append(count)
    return counts or [1]

cls = z
for part in sys.argv[1].split("."):
    cls = getattr(cls, part)
calls = []
for name, entry in vars(cls).items():
    if isinstance(entry, (staticmethod, type)) or name == "__new__":
        continue
    if isinstance(entry, property):
        accessors = [(name + ".fget", entry.fget, 1), (name + ".fset", entry.fset, 2)]
        calls += [(label, f, n) for label, f, n in accessors if f is not None]
    elif type(entry).__name__ == "instancemethod":
        calls += [(name, entry.__func__, n) for n in sorted(set(arities(entry.__func__.__doc__, name)))]
outcomes = {}
for label, f, n in calls:
    print("CALL", label, n, flush=True)
    try:
        value = f(None, *[None] * (n - 1))
        outcome = "NotImplemented" if value is NotImplemented else "returned " + repr(value)
    except TypeError:
        outcome = "TypeError"
    except Exception as e:
        outcome = type(e).__name__ + ": " + str(e)
    outcomes[f"{label}/{n}"] = outcome
result(outcomes)
"""


@pytest.mark.parametrize("name", CLASSES)
def test_methods_and_properties_refuse_none_as_self(name):
    outcomes = child_result(PROBE, args=(name,))
    assert outcomes
    # a binary operator answers NotImplemented for an operand it does not take
    wrong = {call: outcome for call, outcome in outcomes.items()
             if outcome != "TypeError" and not (outcome == "NotImplemented" and call.startswith("__"))}
    assert not wrong


VECTORS = ["Vec2", "Vec3", "Vec4", "iVec2", "iVec3", "iVec4", "uVec2", "uVec3", "uVec4"]
# (operation, result or the error it raises) with None on either side
NONE_OPERANDS = [
    ("v + None", TypeError), ("None + v", TypeError), ("v - None", TypeError), ("None - v", TypeError),
    ("v * None", TypeError), ("None * v", TypeError), ("v / None", TypeError), ("None / v", TypeError),
    ("v < None", TypeError), ("None < v", TypeError),
    ("v == None", False), ("None == v", False), ("v != None", True), ("None != v", True),
    ("V.__add__(v, None)", NotImplemented), ("V.__add__(None, v)", NotImplemented),
    ("V.__mul__(None, v)", NotImplemented), ("V.__truediv__(None, v)", NotImplemented),
    ("V.__eq__(None, v)", NotImplemented), ("V.__sub__(None, None)", NotImplemented),
]


@pytest.mark.parametrize("name", VECTORS)
@pytest.mark.parametrize("expression, expected", NONE_OPERANDS)
def test_vector_operators_with_none_operands(name, expression, expected):
    scope = {"V": getattr(z, name), "v": getattr(z, name)(1)}
    if isinstance(expected, type) and issubclass(expected, Exception):
        with pytest.raises(expected):
            eval(expression, scope)
    else:
        assert eval(expression, scope) is expected


@pytest.mark.parametrize("name", VECTORS)
def test_vector_in_place_operators_with_none_keep_the_vector(name):
    v = getattr(z, name)(1)
    for operation in ("v += None", "v -= None", "v *= None"):
        with pytest.raises(TypeError):
            exec(operation, {"v": v})
    assert v == getattr(z, name)(1)
