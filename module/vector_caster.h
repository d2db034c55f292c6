#pragma once
// Argument loading of the glm vector types, with a quick refusal of operands
// that can never convert: the builtin numbers and the vector classes other
// than the one asked for. pybind11's generic loader reaches the same answer
// only after attribute look-ups that raise and clear an AttributeError (module
// -local and cross-module checks), which made overload sets such as
// __mul__(V) / __mul__(S) or length(Vec2) / length(Vec3) several times
// slower than needed. Everything else goes through the generic loader.
//
// Every translation unit that binds or casts glm vectors must see this
// specialisation; module/bindings.h includes it.

#include <pybind11/pybind11.h>

#include <glm/glm.hpp>

namespace vecbind {
// The nine registered vector classes, filled in by bindVectors.
inline PyTypeObject* types[9] = {};

inline bool isVectorType(PyTypeObject* t) {
    for (PyTypeObject* v : types)
        if (v == t) return true;
    return false;
}
}  // namespace vecbind

namespace pybind11::detail {

template <glm::length_t L, typename T>
class type_caster<glm::vec<L, T, glm::defaultp>> : public type_caster_base<glm::vec<L, T, glm::defaultp>> {
public:
    bool load(handle src, bool convert) {
        if (src && this->typeinfo && this->typeinfo->implicit_conversions.empty()) {
            PyTypeObject* t = Py_TYPE(src.ptr());
            if (t != this->typeinfo->type &&
                (t == &PyFloat_Type || t == &PyLong_Type || t == &PyBool_Type || vecbind::isVectorType(t)))
                return false;
        }
        return type_caster_base<glm::vec<L, T, glm::defaultp>>::load(src, convert);
    }
};

}  // namespace pybind11::detail
