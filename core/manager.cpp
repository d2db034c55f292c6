/*
 * Turns a Python class call into an element: the manager passes its own Python object ahead of the
 * caller's arguments, and its checks refuse a result that is not a fresh element of this manager.
 */
#include "core/manager.h"

namespace py = pybind11;

py::object ManagerBase::selfObject() {
    if (auto self = weak_from_this().lock()) {
        py::object obj = py::cast(self);
        if (obj) return obj;
    }
    py::object obj = py::cast(this, py::return_value_policy::reference);
    if (!obj) throw py::cast_error("Unable to convert call argument to Python object");
    return obj;
}

py::object ManagerBase::buildElement(const py::object& cls, const py::args& args) {
    py::tuple callArgs(args.size() + 1);
    callArgs[0] = selfObject();
    for (size_t i = 0; i < args.size(); ++i) callArgs[i + 1] = args[i];
    // The call returns a new reference, or null with the Python error set; the reference is stolen
    // below so it is not counted twice.
    PyObject* result = PyObject_Call(cls.ptr(), callArgs.ptr(), nullptr);
    if (!result) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(result);
}

void ManagerBase::refuseResult(const py::handle& result) {
    throw py::cast_error("Unable to cast Python instance of type " + py::str(py::type::handle_of(result)).cast<std::string>() +
                         " to C++ type '?' (#define PYBIND11_DETAILED_ERROR_MESSAGES or compile in debug mode for details)");
}

// The first pending element also has index 0 and pending true; only its pythonObject, set when it
// was listed, tells it from a new one.
void ManagerBase::checkFresh(const ManagedElement& element) const {
    const bool ours = element.manager.lock().get() == this;
    if (element.deleted || element.pythonObject || !element.pending || element.index != 0 || !ours) {
        throw std::invalid_argument(
            "create: the class call must return a new element of this manager (got one that is listed, deleted or "
            "owned by another manager)");
    }
}
