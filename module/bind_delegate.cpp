#include <pybind11/pybind11.h>

#include "module/bindings.h"
#include "module/fast_call.h"
#include "utils/delegate.h"

namespace py = pybind11;

namespace {

PyTypeObject* delegateType = nullptr;

// Delegate.broadcast(self, *args) without the dispatcher's argument loading:
// self an instance of Delegate or of a Python subclass, no keywords.
PyObject* broadcast(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    const Py_ssize_t n = PyVectorcall_NARGS(nargsf);
    if (kwnames || n < 1 || !PyObject_TypeCheck(args[0], delegateType))
        return fastcall::dispatch(callable, args, nargsf, kwnames);
    auto* inst = reinterpret_cast<py::detail::instance*>(args[0]);
    auto* self = inst->simple_layout ? static_cast<Delegate*>(inst->simple_value_holder[0]) : nullptr;
    if (!self) return fastcall::dispatch(callable, args, nargsf, kwnames);
    return fastcall::guarded([&] {
        // The caller holds the arguments for the call; the delegate's own
        // reference is held here, as a callback may drop the caller's names.
        const py::object keep = py::reinterpret_borrow<py::object>(args[0]);
        self->broadcastArgs(args + 1, static_cast<size_t>(n - 1));
        return Py_NewRef(Py_None);
    });
}

}  // namespace

void bindDelegate(py::module_& m) {
    py::class_<Delegate, std::shared_ptr<Delegate>> delegate(m, "Delegate");
    delegate.def(py::init<>())
        .def("bind", &Delegate::bind)
        .def("unbind", [](Delegate& self, const py::function& callback) { self.unbind(callback); })
        .def("unbindAll", &Delegate::unbindAll)
        .def("broadcast", &Delegate::broadcast);
    delegateType = reinterpret_cast<PyTypeObject*>(delegate.ptr());
    fastcall::install(delegate.attr("broadcast").ptr(), broadcast);
}
