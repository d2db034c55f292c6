/*
 * Exposes Delegate to Python under shared_ptr ownership; unbind goes through a lambda that fixes
 * its parameter to a Python function before forwarding it.
 */
#include <pybind11/pybind11.h>

#include "module/bindings.h"
#include "utils/delegate.h"

namespace py = pybind11;

void bindDelegate(py::module_& m) {
    py::class_<Delegate, std::shared_ptr<Delegate>>(m, "Delegate")
        .def(py::init<>())
        .def("bind", &Delegate::bind)
        .def("unbind", [](Delegate& self, const py::function& callback) { self.unbind(callback); })
        .def("unbindAll", &Delegate::unbindAll)
        .def("broadcast", &Delegate::broadcast);
}
