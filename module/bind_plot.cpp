// Python class Plot.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/bindings.h"
#include "ui/plot.h"
#include "ui/ui_manager.h"

namespace py = pybind11;

// UIElement must be registered first. The title arrives as a std::string copied from the Python
// str.
void bindPlot(py::module_& m) {
    // Two or three arguments select the constructor, and None as the manager is refused with a
    // TypeError. The def_readwrite members are plain fields: an assignment from Python stores the
    // converted value and runs no other code.
    py::class_<Plot, UIElement, std::shared_ptr<Plot>>(m, "Plot")
        .def(py::init<std::shared_ptr<UIManager>, std::string>(), py::arg().none(false), py::arg())
        .def(py::init<std::shared_ptr<UIManager>, std::string, int>(), py::arg().none(false), py::arg(), py::arg())
        .def("addPoints", &Plot::addPoints)
        .def("clear", &Plot::clear)
        .def_readwrite("title", &Plot::title)
        .def_readwrite("flags", &Plot::flags)
        .def_readwrite("size", &Plot::size)
        .def_readwrite("xAxisTitle", &Plot::xAxisTitle)
        .def_readwrite("yAxisTitle", &Plot::yAxisTitle)
        .def_readwrite("annotateLastValue", &Plot::annotateLastValue);
}
