#pragma once
// A vectorcall entry of its own on a function object that pybind11 made, for
// the calls it can answer directly; every other call goes to pybind11's
// dispatcher as before. The object itself (its name, signature text and
// documentation) stays pybind11's.

#include <stdexcept>

#include <pybind11/pybind11.h>

namespace fastcall {

// The builtin function behind a class or module entry: pybind11 wraps
// methods in an instancemethod.
inline PyObject* functionOf(PyObject* entry) {
    if (entry && PyInstanceMethod_Check(entry)) entry = PyInstanceMethod_GET_FUNCTION(entry);
    if (!entry || !PyCFunction_Check(entry)) throw std::runtime_error("fast call: not a builtin function");
    return entry;
}

inline void install(PyObject* entry, vectorcallfunc call) {
    reinterpret_cast<PyCFunctionObject*>(functionOf(entry))->vectorcall = call;
}

// The call that a vectorcall entry replaced: the callable's tp_call (for a
// function, pybind11's dispatcher) with the tuple and dictionary it expects.
inline PyObject* dispatch(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    const Py_ssize_t n = PyVectorcall_NARGS(nargsf);
    PyObject* tuple = PyTuple_New(n);
    if (!tuple) return nullptr;
    for (Py_ssize_t i = 0; i < n; ++i) PyTuple_SET_ITEM(tuple, i, Py_NewRef(args[i]));
    PyObject* kwargs = nullptr;
    if (kwnames && PyTuple_GET_SIZE(kwnames) > 0) {
        kwargs = PyDict_New();
        for (Py_ssize_t i = 0; kwargs && i < PyTuple_GET_SIZE(kwnames); ++i) {
            if (PyDict_SetItem(kwargs, PyTuple_GET_ITEM(kwnames, i), args[n + i]) < 0) Py_CLEAR(kwargs);
        }
        if (!kwargs) {
            Py_DECREF(tuple);
            return nullptr;
        }
    }
    PyObject* result = Py_TYPE(callable)->tp_call(callable, tuple, kwargs);
    Py_DECREF(tuple);
    Py_XDECREF(kwargs);
    return result;
}

// Runs `body` (returning a new reference) and turns what it throws into the
// Python error that pybind11's dispatcher would set.
template <typename Body>
PyObject* guarded(Body&& body) {
    try {
        return body();
    } catch (pybind11::error_already_set& e) {
        e.restore();
        return nullptr;
    } catch (...) {
        pybind11::detail::try_translate_exceptions();
        return nullptr;
    }
}

}  // namespace fastcall
