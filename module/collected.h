#pragma once
// The class option that lets a bound class whose engine objects keep Python
// objects alive (core/python_references.h) take part in garbage collection.

#include <pybind11/pybind11.h>

#include "core/python_references.h"

namespace collected {

// The engine object that this Python object owns, or none (an object that
// only refers to an engine object it does not own reports nothing).
template <class T>
PythonReferences* owned(PyObject* self) {
    auto* inst = reinterpret_cast<pybind11::detail::instance*>(self);
    if (!inst->owned) return nullptr;
    auto v_h = inst->get_value_and_holder();
    if (!v_h || !v_h.holder_constructed()) return nullptr;
    return static_cast<T*>(v_h.value_ptr());
}

template <class T>
int traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    if (PythonReferences* references = owned<T>(self)) return references->visitPythonReferences(visit, arg);
    return 0;
}

template <class T>
int clear(PyObject* self) {
    if (PythonReferences* references = owned<T>(self)) references->releasePythonReferences();
    return 0;
}

}  // namespace collected

// T is the bound class: the type its Python objects hold.
template <class T>
pybind11::custom_type_setup collectedByGC() {
    return pybind11::custom_type_setup([](PyHeapTypeObject* heapType) {
        auto* type = &heapType->ht_type;
        type->tp_flags |= Py_TPFLAGS_HAVE_GC;
        type->tp_traverse = &collected::traverse<T>;
        type->tp_clear = &collected::clear<T>;
    });
}
