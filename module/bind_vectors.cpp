// Vec2 ... uVec4: the glm vector types as Python value classes.

#include <pybind11/operators.h>
#include <pybind11/pybind11.h>

#include <glm/glm.hpp>

#include "module/bindings.h"
#include "module/vector_ops.h"

namespace py = pybind11;

namespace {

template <typename V>
using Scalar = typename V::value_type;

// Two-component vector with V's own component type, so an ivec4 is built from ivec2 parts.
template <typename V>
using Vec2Of = glm::vec<2, Scalar<V>, glm::defaultp>;
template <typename V>
using Vec3Of = glm::vec<3, Scalar<V>, glm::defaultp>;

// Members shared by every class, after its constructors, in registration order.
template <typename V>
void bindMembers(py::class_<V>& c) {
    using S = Scalar<V>;
    static const char* const names[] = {"x", "y", "z", "w"};
    // The index is captured by value, so each property keeps its own component; a two-component
    // class stops after y.
    for (glm::length_t i = 0; i < V::length(); ++i)
        c.def_property(
            names[i], [i](const V& v) { return v[i]; }, [i](V& v, S s) { v[i] = s; });

    c.def("__repr__", &vecops::text<V>);
    // is_operator turns a mismatched operand into NotImplemented instead of a TypeError. Defining
    // __eq__ without __hash__ also makes pybind11 set __hash__ to None, so the vectors cannot be
    // dictionary keys.
    c.def(
        "__eq__", [](const V& a, const V& b) { return vecops::equal(a, b); }, py::is_operator());
    c.def(
        "__add__", [](const V& a, const V& b) { return vecops::add(a, b); }, py::is_operator());
    // Returning a itself lets pybind11 find the Python object already registered for that address,
    // so += keeps the object's identity.
    c.def(
        "__iadd__", [](V& a, const V& b) -> V& { return a = vecops::add(a, b); }, py::is_operator());
    c.def(
        "__sub__", [](const V& a, const V& b) { return vecops::sub(a, b); }, py::is_operator());
    c.def(
        "__isub__", [](V& a, const V& b) -> V& { return a = vecops::sub(a, b); }, py::is_operator());
    c.def(
        "__mul__", [](const V& a, const V& b) { return vecops::mul(a, b); }, py::is_operator());
    // Takes a scalar only. For v *= other vector this yields NotImplemented, and Python falls back
    // to __mul__, which binds v to a new object.
    c.def(
        "__imul__", [](V& a, S s) -> V& { return a = vecops::mul(a, s); }, py::is_operator());
    // Serves 2 * v, where the number's own __mul__ does not know the vector.
    c.def(
        "__rmul__", [](const V& a, S s) { return vecops::mul(a, s); }, py::is_operator());
    c.def(
        "__mul__", [](const V& a, S s) { return vecops::mul(a, s); }, py::is_operator());
    c.def(
        "__truediv__",
        [](const V& a, S s) {
            // Only integer classes can throw here; the float divisor check is empty, so dividing
            // by 0.0 gives infinities or NaN.
            try {
                return vecops::div(a, s);
            } catch (const vecops::ZeroDivision& e) {
                // The Python error must be set first, because error_already_set takes over the
                // pending one.
                PyErr_SetString(PyExc_ZeroDivisionError, e.what());
                throw py::error_already_set();
            }
        },
        py::is_operator());
    // Integer classes get no normalize attribute at all. The result is a new vector; the original
    // is unchanged.
    if constexpr (std::is_floating_point_v<S>) c.def("normalize", &vecops::normalize<V>);
}

template <typename V>
void bindVec2(py::module_& m, const char* name) {
    using S = Scalar<V>;
    py::class_<V> c(m, name);
    // One scalar fills every component: Vec2(3) is (3, 3).
    c.def(py::init<S>());
    c.def(py::init<S, S>());
    bindMembers(c);
}

template <typename V>
void bindVec3(py::module_& m, const char* name) {
    using S = Scalar<V>;
    using V2 = Vec2Of<V>;
    py::class_<V> c(m, name);
    c.def(py::init<S>());
    // Mixed constructors lay their arguments out in order: S 1 with V2 (2, 3) gives (1, 2, 3).
    c.def(py::init<S, const V2&>());
    c.def(py::init<const V2&, S>());
    c.def(py::init<S, S, S>());
    bindMembers(c);
}

template <typename V>
void bindVec4(py::module_& m, const char* name) {
    using S = Scalar<V>;
    using V2 = Vec2Of<V>;
    using V3 = Vec3Of<V>;
    py::class_<V> c(m, name);
    c.def(py::init<S>());
    c.def(py::init<S, S, const V2&>());
    c.def(py::init<S, const V2&, S>());
    c.def(py::init<const V2&, S, S>());
    c.def(py::init<const V2&, const V2&>());
    c.def(py::init<S, const V3&>());
    c.def(py::init<const V3&, S>());
    c.def(py::init<S, S, S, S>());
    bindMembers(c);
}

}  // namespace

// For each component type the smaller vectors come first, so that the constructor signatures of
// the larger ones can show their Python names.
void bindVectors(py::module_& m) {
    bindVec2<glm::vec2>(m, "Vec2");
    bindVec3<glm::vec3>(m, "Vec3");
    bindVec4<glm::vec4>(m, "Vec4");
    bindVec2<glm::ivec2>(m, "iVec2");
    bindVec3<glm::ivec3>(m, "iVec3");
    bindVec4<glm::ivec4>(m, "iVec4");
    bindVec2<glm::uvec2>(m, "uVec2");
    bindVec3<glm::uvec3>(m, "uVec3");
    bindVec4<glm::uvec4>(m, "uVec4");
}
