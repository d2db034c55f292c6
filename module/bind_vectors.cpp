// Vec2 ... uVec4: the glm vector types as Python value classes.

#include <pybind11/operators.h>
#include <pybind11/pybind11.h>

#include <glm/glm.hpp>

#include "module/bindings.h"
#include "module/vector_fast.h"
#include "module/vector_ops.h"

namespace py = pybind11;

namespace {

// The component type of a vector, such as float for vec2 and int for ivec3.
template <typename V>
using Scalar = typename V::value_type;

// The two-component vector with the same component type as V, so an iVec4 is assembled from iVec2
// parts and not from Vec2.
template <typename V>
using Vec2Of = glm::vec<2, Scalar<V>, glm::defaultp>;
template <typename V>
using Vec3Of = glm::vec<3, Scalar<V>, glm::defaultp>;

// Members shared by every class, after its constructors, in registration order.
// The in-place operators return their left operand's own Python object.
template <typename V>
void bindMembers(py::class_<V>& c) {
    using S = Scalar<V>;
    using Self = vecbind::Self<V>;
    // The loop stops at V::length(), so a Vec2 gets x and y only, and the table must cover the
    // longest type, which has four components. The accessors capture i by value because they
    // outlive the loop.
    static const char* const names[] = {"x", "y", "z", "w"};
    for (glm::length_t i = 0; i < V::length(); ++i)
        c.def_property(
            names[i], [i](const V& v) { return v[i]; }, [i](V& v, S s) { v[i] = s; });

    c.def("__repr__", &vecops::text<V>);
    // py::is_operator makes a mismatched operand yield NotImplemented instead of a TypeError, so
    // comparing a vector with a string gives False. As __eq__ is defined without __hash__,
    // pybind11 marks the class unhashable, which suits a value that can change.
    c.def(
        "__eq__", [](const V& a, const V& b) { return vecops::equal(a, b); }, py::is_operator());
    c.def(
        "__add__", [](const V& a, const V& b) { return vecops::add(a, b); }, py::is_operator());
    // Writes the sum into the existing value, so other names bound to the same Python object see
    // the change too.
    c.def(
        "__iadd__", [](Self& a, const V& b) {
            *a.value = vecops::add(*a.value, b);
            return a;
        }, py::is_operator());
    c.def(
        "__sub__", [](const V& a, const V& b) { return vecops::sub(a, b); }, py::is_operator());
    c.def(
        "__isub__", [](Self& a, const V& b) {
            *a.value = vecops::sub(*a.value, b);
            return a;
        }, py::is_operator());
    c.def(
        "__mul__", [](const V& a, const V& b) { return vecops::mul(a, b); }, py::is_operator());
    // Only a scalar is accepted here. For v *= w with two vectors this gives NotImplemented, and
    // Python falls back to __mul__, which binds v to a new object.
    c.def(
        "__imul__", [](Self& a, S s) {
            *a.value = vecops::mul(*a.value, s);
            return a;
        }, py::is_operator());
    // Serves 2 * v: the int does not know the vector, so Python calls v.__rmul__(2). Scalar
    // multiplication commutes, so the same function is used.
    c.def(
        "__rmul__", [](const V& a, S s) { return vecops::mul(a, s); }, py::is_operator());
    c.def(
        "__mul__", [](const V& a, S s) { return vecops::mul(a, s); }, py::is_operator());
    c.def(
        "__truediv__",
        [](const V& a, S s) {
            try {
                return vecops::div(a, s);
            } catch (const vecops::ZeroDivision& e) {
                // The Python error must be set before error_already_set is constructed, because
                // its constructor picks up the error currently pending. The result is Python's own
                // ZeroDivisionError.
                PyErr_SetString(PyExc_ZeroDivisionError, e.what());
                throw py::error_already_set();
            }
        },
        py::is_operator());
    // Integer vectors get no normalize method; if constexpr also keeps the template from being
    // instantiated for them.
    if constexpr (std::is_floating_point_v<S>) c.def("normalize", &vecops::normalize<V>);
}

// Registers the class and records it for the vector argument loader.
template <typename V>
py::class_<V> makeClass(py::module_& m, const char* name, int index) {
    py::class_<V> c(m, name);
    // The pointer is stored without taking a reference, and the index must be unique, since a
    // repeated one would overwrite another class's entry.
    vecbind::types[index] = reinterpret_cast<PyTypeObject*>(c.ptr());
    return c;
}

template <typename V>
void bindVec2(py::module_& m, const char* name, int index) {
    using S = Scalar<V>;
    auto c = makeClass<V>(m, name, index);
    c.def(py::init<S>());
    c.def(py::init<S, S>());
    bindMembers(c);
}

// The mixed constructors join parts in reading order: Vec3(1, Vec2(2, 3)) gives (1, 2, 3), while
// Vec3(5) fills all three components with 5.
template <typename V>
void bindVec3(py::module_& m, const char* name, int index) {
    using S = Scalar<V>;
    using V2 = Vec2Of<V>;
    auto c = makeClass<V>(m, name, index);
    c.def(py::init<S>());
    c.def(py::init<S, const V2&>());
    c.def(py::init<const V2&, S>());
    c.def(py::init<S, S, S>());
    bindMembers(c);
}

// Covers the ways to assemble four components from scalars, pairs and triples, for example
// Vec4(Vec2(1, 2), Vec2(3, 4)) giving (1, 2, 3, 4).
template <typename V>
void bindVec4(py::module_& m, const char* name, int index) {
    using S = Scalar<V>;
    using V2 = Vec2Of<V>;
    using V3 = Vec3Of<V>;
    auto c = makeClass<V>(m, name, index);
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

// Within each component type the shorter vectors come first, so that the constructor signatures of
// the longer ones can show them by their Python names. The index is three times the type group
// plus the length minus two: uVec3 is 3 * 2 + 1 = 7.
void bindVectors(py::module_& m) {
    bindVec2<glm::vec2>(m, "Vec2", 0);
    bindVec3<glm::vec3>(m, "Vec3", 1);
    bindVec4<glm::vec4>(m, "Vec4", 2);
    bindVec2<glm::ivec2>(m, "iVec2", 3);
    bindVec3<glm::ivec3>(m, "iVec3", 4);
    bindVec4<glm::ivec4>(m, "iVec4", 5);
    bindVec2<glm::uvec2>(m, "uVec2", 6);
    bindVec3<glm::uvec3>(m, "uVec3", 7);
    bindVec4<glm::uvec4>(m, "uVec4", 8);
    // Called last, when all nine entries of the type table have been filled in.
    vecbind::installFastPaths(m);
}
