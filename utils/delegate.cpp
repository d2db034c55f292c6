#include "utils/delegate.h"

#include <string>
#include <utility>

namespace py = pybind11;

void Delegate::bind(py::function callback) {
    if (!callback || !acceptsBindings) return;
    callbacks.push_back(std::move(callback));
}

void Delegate::unbind(const py::object& callback) {
    // Erase in place, one entry at a time: a comparison that raises (or that
    // binds and unbinds itself) leaves a list without holes.
    for (size_t i = 0; i < callbacks.size();) {
        const py::object entry = callbacks[i];
        const int match = PyObject_RichCompareBool(entry.ptr(), callback.ptr(), Py_EQ);
        if (match < 0) throw py::error_already_set();
        if (match == 0 || i >= callbacks.size() || !callbacks[i].is(entry)) {
            ++i;
            continue;
        }
        // Release the entry only once the list is whole again.
        py::function released = std::move(callbacks[i]);
        callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Delegate::unbindAll() {
    // A finaliser run by a release may bind again: it finds an empty list.
    std::vector<py::function> released;
    released.swap(callbacks);
    while (!released.empty()) released.pop_back();
}

void Delegate::broadcast(const py::args& args) {
    broadcastArgs(&PyTuple_GET_ITEM(args.ptr(), 0), static_cast<size_t>(PyTuple_GET_SIZE(args.ptr())));
}

void Delegate::broadcastArgs(PyObject* const* args, size_t count) {
    for (size_t i = 0; i < callbacks.size(); ++i) {
        // Own reference: the callback may unbind itself during its call.
        const py::object callback = callbacks[i];
        PyObject* result = PyObject_Vectorcall(callback.ptr(), args, count, nullptr);
        if (result) {
            Py_DECREF(result);
            continue;
        }
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        std::string description;
        {
            py::error_already_set error;
            description = error.what();
        }
        throw py::type_error("Invalid broadcast arguments when calling callback " + ut::pyObjectToString(callback) +
                             description);
    }
}

void Delegate::disable() {
    unbindAll();
    acceptsBindings = false;
}

namespace ut {

namespace {

// Puts back sys.stdout and sys.stderr, also while an error propagates.
class StreamRestorer {
public:
    StreamRestorer(py::module_ sys, py::object out, py::object err)
        : sys(std::move(sys)), out(std::move(out)), err(std::move(err)) {}
    StreamRestorer(const StreamRestorer&) = delete;
    StreamRestorer& operator=(const StreamRestorer&) = delete;
    ~StreamRestorer() {
        PyObject *type, *value, *trace;
        PyErr_Fetch(&type, &value, &trace);
        if (PyObject_SetAttrString(sys.ptr(), "stdout", out.ptr()) < 0) PyErr_Clear();
        if (PyObject_SetAttrString(sys.ptr(), "stderr", err.ptr()) < 0) PyErr_Clear();
        PyErr_Restore(type, value, trace);
    }

private:
    py::module_ sys;
    py::object out;
    py::object err;
};

}  // namespace

std::string pyObjectToString(const py::handle& object) {
    py::module_ sys = py::module_::import("sys");
    StreamRestorer restore(sys, sys.attr("stdout"), sys.attr("stderr"));
    py::module_ io = py::module_::import("io");
    py::object out = io.attr("StringIO")();
    py::object err = io.attr("StringIO")();
    sys.attr("stdout") = out;
    sys.attr("stderr") = err;
    py::print(object);
    out.attr("seek")(0);
    return out.attr("read")().cast<std::string>();
}

void callWithoutArguments(const py::handle& callable) {
    const py::object own = py::reinterpret_borrow<py::object>(callable);
    PyObject* result = PyObject_CallNoArgs(own.ptr());
    if (!result) throw py::error_already_set();
    Py_DECREF(result);
}

}  // namespace ut
