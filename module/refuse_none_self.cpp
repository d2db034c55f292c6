// Methods and property functions refuse None as self. pybind11 checks an
// argument against None only where the function has argument records; a
// method bound without any would load None as a null self pointer. Giving
// such a method a record for self (nameless, so self stays positional only)
// makes its dispatcher pass None over like any argument of the wrong type.
// Signatures and documentation were written at registration and stay as
// they are.

#include <unordered_set>

#include <pybind11/pybind11.h>

#include "module/bindings.h"

namespace py = pybind11;

namespace {

// The record chain behind a builtin function that pybind11 made, or null.
py::detail::function_record* recordOf(py::handle entry) {
    py::handle f = py::detail::get_function(entry);
    if (!f || !PyCFunction_Check(f.ptr())) return nullptr;
    PyObject* self = PyCFunction_GET_SELF(f.ptr());
    if (!self || !PyCapsule_CheckExact(self)) return nullptr;
    auto capsule = py::reinterpret_borrow<py::capsule>(self);
    if (!py::detail::is_function_record_capsule(capsule)) return nullptr;
    return capsule.get_pointer<py::detail::function_record>();
}

void refuseNone(py::handle entry) {
    for (auto* r = recordOf(entry); r; r = r->next)
        if (r->is_method && !r->is_constructor && r->args.empty())
            r->args.emplace_back(nullptr, nullptr, py::handle(), /*convert=*/true, /*none=*/false);
}

bool isBoundClass(py::handle h) {
    if (!PyType_Check(h.ptr())) return false;
    const auto& types = py::detail::get_internals().registered_types_py;
    return types.find(reinterpret_cast<PyTypeObject*>(h.ptr())) != types.end();
}

void visitClass(py::handle type, std::unordered_set<PyObject*>& seen) {
    if (!seen.insert(type.ptr()).second) return;
    PyObject* dict = reinterpret_cast<PyTypeObject*>(type.ptr())->tp_dict;
    PyObject *key, *value;
    for (Py_ssize_t pos = 0; PyDict_Next(dict, &pos, &key, &value);) {
        py::handle entry(value);
        if (isBoundClass(entry)) {
            visitClass(entry, seen);
        } else if (PyObject_TypeCheck(value, &PyProperty_Type)) {
            for (const char* accessor : {"fget", "fset", "fdel"}) refuseNone(entry.attr(accessor));
        } else {
            refuseNone(entry);
        }
    }
}

}  // namespace

void refuseNoneSelf(py::module_& m) {
    std::unordered_set<PyObject*> seen;
    for (auto item : m.attr("__dict__").cast<py::dict>())
        if (isBoundClass(item.second)) visitClass(item.second, seen);
}
