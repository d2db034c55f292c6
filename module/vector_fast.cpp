// C-level fast paths of the vector classes, installed on the classes that
// pybind11 built.
//
// Each class keeps pybind11's method objects in its dictionary: help(),
// signatures, docs and explicit calls such as v.__add__(w) are pybind11's. On
// top of them:
// - number slots, rich comparison and repr handle operands of exactly the
//   class's kind (the class or a Python subclass of it, exact float and int
//   scalars) and hand every other case to pybind11's method, so that
//   conversions, NotImplemented and errors stay pybind11's;
// - attribute access reads and writes x, y, z, w directly while the class's
//   dictionary is as installed;
// - the class's vectorcall builds objects from exact scalars and vectors of
//   the same kind, holding their value inline (vecbind::newVector); other
//   arguments and keywords go through pybind11's constructor. Such objects
//   are recycled through a free list;
// - the property getters and setters, normalize, __init__ and the module
//   functions get a vectorcall entry on their own function objects, with the
//   same hand-over.
// Python subclasses get Python's generic slots from their class dictionary,
// so they always take pybind11's path; their instances are still accepted as
// operands.

#include "module/vector_fast.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>

#include "module/fast_call.h"
#include "module/vector_ops.h"

namespace py = pybind11;

namespace vecbind {

namespace {

template <typename V>
using Scalar = typename V::value_type;

template <typename V>
PyTypeObject* typeOf() {
    return types[indexOf<V>()];
}

// --- operands -----------------------------------------------------------------

// An exact Python float or int as the class's scalar, by pybind11's rules
// (floats only for float classes, integers within 32 bits); false for
// everything else, which pybind11 then converts or refuses.
template <typename S>
bool scalarOf(PyObject* o, S& out) {
    if constexpr (std::is_floating_point_v<S>) {
        if (PyFloat_CheckExact(o)) {
            out = static_cast<S>(PyFloat_AS_DOUBLE(o));
            return true;
        }
        if (!PyLong_CheckExact(o)) return false;
        if (PyUnstable_Long_IsCompact(reinterpret_cast<PyLongObject*>(o))) {
            out = static_cast<S>(PyUnstable_Long_CompactValue(reinterpret_cast<PyLongObject*>(o)));
            return true;
        }
        const double d = PyLong_AsDouble(o);
        if (d == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        out = static_cast<S>(d);
        return true;
    } else {
        if (!PyLong_CheckExact(o)) return false;
        long long v;
        if (PyUnstable_Long_IsCompact(reinterpret_cast<PyLongObject*>(o))) {
            v = PyUnstable_Long_CompactValue(reinterpret_cast<PyLongObject*>(o));
        } else {
            int overflow = 0;
            v = PyLong_AsLongLongAndOverflow(o, &overflow);
            if (overflow) return false;
        }
        if (v < std::numeric_limits<S>::min() || v > std::numeric_limits<S>::max()) return false;
        out = static_cast<S>(v);
        return true;
    }
}

template <typename S>
PyObject* fromScalar(S s) {
    if constexpr (std::is_floating_point_v<S>)
        return PyFloat_FromDouble(s);
    else if constexpr (std::is_signed_v<S>)
        return PyLong_FromLong(s);
    else
        return PyLong_FromUnsignedLong(s);
}

// The vector of an instance of V's class or of a Python subclass; null otherwise.
template <typename V>
V* vectorOf(PyObject* o) {
    PyTypeObject* t = typeOf<V>();
    if (Py_TYPE(o) != t && !PyType_IsSubtype(Py_TYPE(o), t)) return nullptr;
    return valueOf<V>(o);
}

// --- pybind11's own methods ---------------------------------------------------

enum Method { Add, IAdd, Sub, ISub, Mul, IMul, RMul, TrueDiv, MethodCount };
constexpr const char* methodNames[MethodCount] = {"__add__", "__iadd__", "__sub__",   "__isub__",
                                                  "__mul__", "__imul__", "__rmul__", "__truediv__"};

struct ClassState {
    PyObject* methods[MethodCount] = {};  // pybind11's functions from the class dictionary
    richcmpfunc richcompare = nullptr;    // the slots Python and pybind11 gave the class
    reprfunc repr = nullptr;
    getattrofunc getattro = nullptr;
    setattrofunc setattro = nullptr;
    destructor deallocObject = nullptr;
    void (*deallocValue)(py::detail::value_and_holder&) = nullptr;
    PyObject* names[4] = {};   // "x" ... "w", interned
    unsigned versionTag = 0;   // the class's dictionary as installed; any change gives a new tag
};

template <typename V>
ClassState& state() {
    static ClassState s;
    return s;
}

template <typename V>
PyObject* callMethod(Method m, PyObject* self, PyObject* other) {
    PyObject* args[] = {self, other};
    return PyObject_Vectorcall(state<V>().methods[m], args, 2, nullptr);
}

PyObject* notImplemented() { return Py_NewRef(Py_NotImplemented); }

// --- number slots -------------------------------------------------------------
// A binary slot is called with the class's own object first, or second when
// Python tries the reflected operation; the class defines no reflected method
// but __rmul__.

template <typename V, V (*op)(const V&, const V&), Method m>
PyObject* vectorBinary(PyObject* a, PyObject* b) {
    if (Py_TYPE(a) != typeOf<V>()) return notImplemented();
    V* x = valueOf<V>(a);
    V* y = vectorOf<V>(b);
    if (x && y) return newVector(op(*x, *y));
    return callMethod<V>(m, a, b);
}

template <typename V, V (*op)(const V&, const V&), Method m>
PyObject* vectorInPlace(PyObject* a, PyObject* b) {
    V* x = Py_TYPE(a) == typeOf<V>() ? valueOf<V>(a) : nullptr;
    V* y = vectorOf<V>(b);
    if (x && y) {
        *x = op(*x, *y);
        return Py_NewRef(a);
    }
    return callMethod<V>(m, a, b);
}

template <typename V>
PyObject* multiply(PyObject* a, PyObject* b) {
    Scalar<V> s;
    if (Py_TYPE(a) == typeOf<V>()) {
        if (V* x = valueOf<V>(a)) {
            if (scalarOf(b, s)) return newVector(vecops::mul(*x, s));
            if (V* y = vectorOf<V>(b)) return newVector(vecops::mul(*x, *y));
        }
        return callMethod<V>(Mul, a, b);
    }
    V* y = valueOf<V>(b);
    if (y && scalarOf(a, s)) return newVector(vecops::mul(*y, s));
    return callMethod<V>(RMul, b, a);
}

template <typename V>
PyObject* multiplyInPlace(PyObject* a, PyObject* b) {
    Scalar<V> s;
    V* x = Py_TYPE(a) == typeOf<V>() ? valueOf<V>(a) : nullptr;
    if (x && scalarOf(b, s)) {
        *x = vecops::mul(*x, s);
        return Py_NewRef(a);
    }
    return callMethod<V>(IMul, a, b);
}

template <typename V>
PyObject* divide(PyObject* a, PyObject* b) {
    if (Py_TYPE(a) != typeOf<V>()) return notImplemented();
    Scalar<V> s;
    V* x = valueOf<V>(a);
    // A zero integer divisor goes to the method, which raises ZeroDivisionError.
    if (x && scalarOf(b, s) && (std::is_floating_point_v<Scalar<V>> || s != 0)) return newVector(vecops::div(*x, s));
    return callMethod<V>(TrueDiv, a, b);
}

template <typename V>
PyObject* richCompare(PyObject* a, PyObject* b, int op) {
    if ((op == Py_EQ || op == Py_NE) && Py_TYPE(a) == typeOf<V>()) {
        V* x = valueOf<V>(a);
        V* y = vectorOf<V>(b);
        if (x && y) return PyBool_FromLong(vecops::equal(*x, *y) == (op == Py_EQ));
    }
    return state<V>().richcompare(a, b, op);
}

template <typename V>
PyObject* repr(PyObject* a) {
    V* x = Py_TYPE(a) == typeOf<V>() ? valueOf<V>(a) : nullptr;
    if (!x) return state<V>().repr(a);
    char buf[vecops::textCapacity];
    return PyUnicode_FromStringAndSize(buf, static_cast<Py_ssize_t>(vecops::format(*x, buf)));
}

// --- construction -----------------------------------------------------------------

// Fills `v` from exact scalars and exact vectors of the same kind: one scalar
// for every component, or pieces whose sizes add up to the class's size (which
// is every constructor overload but the first); false for anything else.
template <typename V>
bool components(PyObject* const* args, Py_ssize_t n, V& v) {
    using S = Scalar<V>;
    constexpr int size = V::length();
    S s;
    if (n == 1) {
        if (!scalarOf(args[0], s)) return false;
        v = V(s);
        return true;
    }
    int at = 0;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* o = args[i];
        if (scalarOf(o, s)) {
            if (at >= size) return false;
            v[at++] = s;
            continue;
        }
        using V2 = glm::vec<2, S, glm::defaultp>;
        using V3 = glm::vec<3, S, glm::defaultp>;
        if (Py_TYPE(o) == typeOf<V2>() && size > 2) {
            V2* p = valueOf<V2>(o);
            if (!p || at + 2 > size) return false;
            v[at++] = p->x;
            v[at++] = p->y;
        } else if (Py_TYPE(o) == typeOf<V3>() && size > 3) {
            V3* p = valueOf<V3>(o);
            if (!p || at + 3 > size) return false;
            v[at++] = p->x;
            v[at++] = p->y;
            v[at++] = p->z;
        } else {
            return false;
        }
    }
    return at == size;
}

template <typename V>
PyObject* construct(PyObject* type, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    V v;
    if (!kwnames && reinterpret_cast<PyTypeObject*>(type) == typeOf<V>() &&
        components(args, PyVectorcall_NARGS(nargsf), v))
        return newVector(v);
    return fastcall::dispatch(type, args, nargsf, kwnames);
}

// pybind11 ignores a second __init__ of an object it knows (it is in its
// registry); an object made here has its value from birth and is treated the
// same.
template <typename V>
PyObject* initialise(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    if (PyVectorcall_NARGS(nargsf) >= 1 && PyObject_TypeCheck(args[0], typeOf<V>())) {
        auto* inst = reinterpret_cast<Instance*>(args[0]);
        if (inst->simple_layout && inst->simple_value_holder[0] == inlineSlot<V>(inst)) Py_RETURN_NONE;
    }
    return fastcall::dispatch(callable, args, nargsf, kwnames);
}

// --- life cycle -------------------------------------------------------------------

// The object's value lives inline: nothing to free. Anything else is
// pybind11's (a holder, or a value it allocated).
template <typename V>
void deallocValue(py::detail::value_and_holder& v_h) {
    if (v_h.value_ptr() == inlineSlot<V>(v_h.inst)) {
        v_h.value_ptr() = nullptr;
        return;
    }
    state<V>().deallocValue(v_h);
}

// An object of exactly the class with an inline value and nothing else
// attached goes to the free list; every other one to pybind11.
template <typename V>
void deallocObject(PyObject* o) {
    PyTypeObject* type = Py_TYPE(o);
    auto* inst = reinterpret_cast<Instance*>(o);
    if (type != typeOf<V>() || !inst->simple_layout || inst->simple_value_holder[0] != inlineSlot<V>(inst) ||
        inst->weakrefs || inst->has_patients) {
        state<V>().deallocObject(o);
        return;
    }
    FreeList<V>& free = freeList<V>;
    if (free.count < FreeList<V>::capacity)
        free.items[free.count++] = o;
    else
        type->tp_free(o);
    Py_DECREF(type);
}

// --- components -----------------------------------------------------------------

// The component that `name` names on an object of exactly the class, while
// the class's dictionary is as installed; -1 otherwise.
template <typename V>
int componentIndex(PyObject* o, PyObject* name) {
    const ClassState& s = state<V>();
    PyTypeObject* type = Py_TYPE(o);
    if (type != typeOf<V>() || type->tp_version_tag != s.versionTag) return -1;
    for (int i = 0; i < V::length(); ++i)
        if (name == s.names[i]) return i;
    return -1;
}

template <typename V>
PyObject* getAttribute(PyObject* o, PyObject* name) {
    const int i = componentIndex<V>(o, name);
    if (i >= 0)
        if (V* x = valueOf<V>(o)) return fromScalar((*x)[i]);
    return state<V>().getattro(o, name);
}

template <typename V>
int setAttribute(PyObject* o, PyObject* name, PyObject* value) {
    Scalar<V> s;
    const int i = value ? componentIndex<V>(o, name) : -1;
    if (i >= 0 && scalarOf(value, s))
        if (V* x = valueOf<V>(o)) {
            (*x)[i] = s;
            return 0;
        }
    return state<V>().setattro(o, name, value);
}

// --- function objects -----------------------------------------------------------

template <typename V, int i>
PyObject* getComponent(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    if (!kwnames && PyVectorcall_NARGS(nargsf) == 1)
        if (V* x = vectorOf<V>(args[0])) return fromScalar((*x)[i]);
    return fastcall::dispatch(callable, args, nargsf, kwnames);
}

template <typename V, int i>
PyObject* setComponent(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    Scalar<V> s;
    if (!kwnames && PyVectorcall_NARGS(nargsf) == 2)
        if (V* x = vectorOf<V>(args[0]); x && scalarOf(args[1], s)) {
            (*x)[i] = s;
            Py_RETURN_NONE;
        }
    return fastcall::dispatch(callable, args, nargsf, kwnames);
}

template <typename V>
PyObject* normalize(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    if (!kwnames && PyVectorcall_NARGS(nargsf) == 1)
        if (V* x = vectorOf<V>(args[0])) return newVector(vecops::normalize(*x));
    return fastcall::dispatch(callable, args, nargsf, kwnames);
}

// A module function of one float vector: tried on Vec2, Vec3, Vec4, as its
// overloads are.
template <float (*f2)(const glm::vec2&), float (*f3)(const glm::vec3&), float (*f4)(const glm::vec4&)>
PyObject* unary(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    if (!kwnames && PyVectorcall_NARGS(nargsf) == 1) {
        PyObject* a = args[0];
        if (auto* v = vectorOf<glm::vec2>(a)) return PyFloat_FromDouble(f2(*v));
        if (auto* v = vectorOf<glm::vec3>(a)) return PyFloat_FromDouble(f3(*v));
        if (auto* v = vectorOf<glm::vec4>(a)) return PyFloat_FromDouble(f4(*v));
    }
    return fastcall::dispatch(callable, args, nargsf, kwnames);
}

template <float (*f2)(const glm::vec2&, const glm::vec2&), float (*f3)(const glm::vec3&, const glm::vec3&),
          float (*f4)(const glm::vec4&, const glm::vec4&)>
PyObject* binary(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    if (!kwnames && PyVectorcall_NARGS(nargsf) == 2) {
        PyObject *a = args[0], *b = args[1];
        if (auto *v = vectorOf<glm::vec2>(a), *w = vectorOf<glm::vec2>(b); v && w) return PyFloat_FromDouble(f2(*v, *w));
        if (auto *v = vectorOf<glm::vec3>(a), *w = vectorOf<glm::vec3>(b); v && w) return PyFloat_FromDouble(f3(*v, *w));
        if (auto *v = vectorOf<glm::vec4>(a), *w = vectorOf<glm::vec4>(b); v && w) return PyFloat_FromDouble(f4(*v, *w));
    }
    return fastcall::dispatch(callable, args, nargsf, kwnames);
}

PyObject* orientedAngle(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    const Py_ssize_t n = PyVectorcall_NARGS(nargsf);
    if (!kwnames && n == 2) {
        if (auto *a = vectorOf<glm::vec2>(args[0]), *b = vectorOf<glm::vec2>(args[1]); a && b)
            return PyFloat_FromDouble(vecops::orientedAngle(*a, *b));
    } else if (!kwnames && n == 3) {
        auto *a = vectorOf<glm::vec3>(args[0]), *b = vectorOf<glm::vec3>(args[1]), *r = vectorOf<glm::vec3>(args[2]);
        if (a && b && r) return PyFloat_FromDouble(vecops::orientedAngle(*a, *b, *r));
    }
    return fastcall::dispatch(callable, args, nargsf, kwnames);
}

// --- installation ---------------------------------------------------------------

void setVectorcall(PyObject* entry, vectorcallfunc call) { fastcall::install(entry, call); }

PyObject* classEntry(PyTypeObject* type, const char* name) {
    PyObject* entry = PyDict_GetItemString(type->tp_dict, name);
    if (!entry) throw std::runtime_error(std::string("vector fast paths: no ") + name);
    return entry;
}

template <typename V, int i>
void installComponent(PyTypeObject* type) {
    py::handle property(classEntry(type, PyUnicode_AsUTF8(state<V>().names[i])));
    setVectorcall(property.attr("fget").ptr(), getComponent<V, i>);
    setVectorcall(property.attr("fset").ptr(), setComponent<V, i>);
}

template <typename V>
void installClass() {
    PyTypeObject* type = typeOf<V>();
    ClassState& s = state<V>();
    for (int m = 0; m < MethodCount; ++m) s.methods[m] = Py_NewRef(fastcall::functionOf(classEntry(type, methodNames[m])));
    s.richcompare = type->tp_richcompare;
    s.repr = type->tp_repr;
    s.getattro = type->tp_getattro;
    s.setattro = type->tp_setattro;
    s.deallocObject = type->tp_dealloc;
    static const char* const names[] = {"x", "y", "z", "w"};
    for (int i = 0; i < V::length(); ++i) s.names[i] = PyUnicode_InternFromString(names[i]);

    PyNumberMethods* nb = type->tp_as_number;
    nb->nb_add = vectorBinary<V, vecops::add<V>, Add>;
    nb->nb_subtract = vectorBinary<V, vecops::sub<V>, Sub>;
    nb->nb_inplace_add = vectorInPlace<V, vecops::add<V>, IAdd>;
    nb->nb_inplace_subtract = vectorInPlace<V, vecops::sub<V>, ISub>;
    nb->nb_multiply = multiply<V>;
    nb->nb_inplace_multiply = multiplyInPlace<V>;
    nb->nb_true_divide = divide<V>;
    type->tp_richcompare = richCompare<V>;
    type->tp_repr = repr<V>;
    type->tp_getattro = getAttribute<V>;
    type->tp_setattro = setAttribute<V>;
    type->tp_dealloc = deallocObject<V>;

    installComponent<V, 0>(type);
    installComponent<V, 1>(type);
    if constexpr (V::length() > 2) installComponent<V, 2>(type);
    if constexpr (V::length() > 3) installComponent<V, 3>(type);
    if constexpr (std::is_floating_point_v<Scalar<V>>) setVectorcall(classEntry(type, "normalize"), normalize<V>);
    setVectorcall(classEntry(type, "__init__"), initialise<V>);

    py::detail::type_info* info = py::detail::get_type_info(typeid(V));
    s.deallocValue = info->dealloc;
    info->dealloc = deallocValue<V>;

    // Calls of a class go through its metaclass's tp_call unless the metaclass
    // has vectorcall; pybind11's has none, and classes that set no vectorcall
    // of their own keep tp_call.
    PyTypeObject* meta = Py_TYPE(type);
    if (meta->tp_vectorcall_offset != offsetof(PyTypeObject, tp_vectorcall))
        throw std::runtime_error("vector fast paths: unexpected metaclass layout");
    meta->tp_flags |= Py_TPFLAGS_HAVE_VECTORCALL;
    type->tp_vectorcall = construct<V>;
    PyType_Modified(type);
    _PyType_Lookup(type, s.names[0]);  // assigns the tag
    if (!PyType_HasFeature(type, Py_TPFLAGS_VALID_VERSION_TAG) || type->tp_version_tag == 0)
        throw std::runtime_error("vector fast paths: no version tag");
    s.versionTag = type->tp_version_tag;
}

}  // namespace

void installFastPaths(py::module_& m) {
    for (PyTypeObject* t : types)
        if (!t || t->tp_basicsize != static_cast<Py_ssize_t>(sizeof(Instance)) || !t->tp_as_number)
            throw std::runtime_error("vector fast paths: unexpected class layout");
    installClass<glm::vec2>();
    installClass<glm::vec3>();
    installClass<glm::vec4>();
    installClass<glm::ivec2>();
    installClass<glm::ivec3>();
    installClass<glm::ivec4>();
    installClass<glm::uvec2>();
    installClass<glm::uvec3>();
    installClass<glm::uvec4>();

    using namespace vecops;
    using glm::vec2, glm::vec3, glm::vec4;
    setVectorcall(m.attr("length").ptr(), unary<length<vec2>, length<vec3>, length<vec4>>);
    setVectorcall(m.attr("length2").ptr(), unary<length2<vec2>, length2<vec3>, length2<vec4>>);
    setVectorcall(m.attr("distance").ptr(), binary<distance<vec2>, distance<vec3>, distance<vec4>>);
    setVectorcall(m.attr("distance2").ptr(), binary<distance2<vec2>, distance2<vec3>, distance2<vec4>>);
    setVectorcall(m.attr("dot").ptr(), binary<dot, dot, dot>);
    setVectorcall(m.attr("orientedAngle").ptr(), orientedAngle);
}

}  // namespace vecbind
