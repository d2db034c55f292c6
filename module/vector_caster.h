#pragma once
// Conversion of the glm vector types between the engine and Python.
//
// Loading refuses at once the operands that can never convert: the builtin
// numbers and the vector classes other than the one asked for. pybind11's
// generic loader reaches the same answer only after attribute look-ups that
// raise and clear an AttributeError (module-local and cross-module checks).
// Everything else goes through the generic loader.
//
// A vector result returned by value becomes an object that holds its value
// inline (see vecbind::newVector); one returned by reference is first looked
// up among the live Python objects, as the generic caster does, so that field
// views keep their identity. Reference policies (field views) go through the
// generic caster unchanged.
//
// Every translation unit that binds or casts glm vectors must see this
// specialisation; module/bindings.h includes it.

#include <cstdint>
#include <new>
#include <type_traits>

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

// Position of a glm vector type in `types`: Vec2 ... Vec4, iVec2 ..., uVec2 ...
template <typename V>
constexpr int indexOf() {
    using T = typename V::value_type;
    constexpr int kind = std::is_same_v<T, float> ? 0 : (std::is_same_v<T, int32_t> ? 1 : 2);
    return kind * 3 + int(V::length()) - 2;
}

using Instance = pybind11::detail::instance;

// An object made by the engine itself keeps its vector in the storage that
// pybind11 reserves for the holder; its value pointer points there, it has no
// holder and is not registered. Every class is bound with the default
// std::unique_ptr holder, whose storage it never constructs for such an
// object. module/vector_fast.cpp teaches the classes' deallocation about it.
template <typename V>
V* inlineSlot(Instance* inst) {
    static_assert(sizeof(V) <= sizeof(inst->simple_value_holder) - sizeof(void*), "vector does not fit inline");
    static_assert(alignof(V) <= alignof(void*));
    return reinterpret_cast<V*>(&inst->simple_value_holder[1]);
}

// Objects of exactly V's class with an inline value, kept for reuse when
// they die (module/vector_fast.cpp); each holds no reference to its class.
template <typename V>
struct FreeList {
    static constexpr int capacity = 128;
    int count = 0;
    PyObject* items[capacity];
};
template <typename V>
inline FreeList<V> freeList;

// A new object of V's Python class holding a copy of `v`; null with a Python
// error set when allocation fails.
template <typename V>
PyObject* newVector(const V& v) {
    PyTypeObject* type = types[indexOf<V>()];
    FreeList<V>& free = freeList<V>;
    Instance* inst;
    if (free.count > 0) {
        inst = reinterpret_cast<Instance*>(PyObject_Init(free.items[--free.count], type));
        inst->weakrefs = nullptr;
        inst->simple_holder_constructed = false;
        inst->simple_instance_registered = false;
        inst->has_patients = false;
    } else {
        inst = reinterpret_cast<Instance*>(type->tp_alloc(type, 0));
        if (!inst) return nullptr;
    }
    inst->simple_layout = true;
    inst->owned = true;
    inst->simple_value_holder[0] = new (inlineSlot<V>(inst)) V(v);
    return reinterpret_cast<PyObject*>(inst);
}

// The vector of an instance of V's class (or of a Python subclass), or null
// when it has none or a layout of several engine bases.
template <typename V>
V* valueOf(PyObject* o) {
    auto* inst = reinterpret_cast<Instance*>(o);
    return inst->simple_layout ? static_cast<V*>(inst->simple_value_holder[0]) : nullptr;
}
}  // namespace vecbind

namespace pybind11::detail {

template <glm::length_t L, typename T>
class type_caster<glm::vec<L, T, glm::defaultp>> : public type_caster_base<glm::vec<L, T, glm::defaultp>> {
    using V = glm::vec<L, T, glm::defaultp>;
    using Base = type_caster_base<V>;

    static bool byValue(return_value_policy policy) {
        return policy == return_value_policy::automatic || policy == return_value_policy::automatic_reference ||
               policy == return_value_policy::copy || policy == return_value_policy::move;
    }

public:
    bool load(handle src, bool convert) {
        if (src && this->typeinfo && this->typeinfo->implicit_conversions.empty()) {
            PyTypeObject* t = Py_TYPE(src.ptr());
            if (t != this->typeinfo->type &&
                (t == &PyFloat_Type || t == &PyLong_Type || t == &PyBool_Type || vecbind::isVectorType(t)))
                return false;
        }
        return Base::load(src, convert);
    }

    static handle cast(V&& src, return_value_policy, handle) {
        return vecbind::types[vecbind::indexOf<V>()] ? handle(vecbind::newVector(src))
                                                     : Base::cast(std::move(src), return_value_policy::move, {});
    }

    static handle cast(const V& src, return_value_policy policy, handle parent) {
        if (!byValue(policy) || !vecbind::types[vecbind::indexOf<V>()]) return Base::cast(src, policy, parent);
        void* address = const_cast<V*>(&src);
        if (handle live = find_registered_python_instance(address, get_type_info(typeid(V)))) return live;
        return vecbind::newVector(src);
    }

    static handle cast(const V* src, return_value_policy policy, handle parent) { return Base::cast(src, policy, parent); }
};

}  // namespace pybind11::detail
