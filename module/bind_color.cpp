/*
 * Exposes the colour type to Python, with each channel reachable both as a raw member and through
 * a float property, and with grouped properties for several channels at once.
 */
#include <pybind11/operators.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/bindings.h"
#include "utils/color.h"

namespace py = pybind11;

// The number type picks the constructor: Color(1, 1, 1) matches the byte overload, while
// Color(1.0, 1.0, 1.0) reaches the float one because pybind11 does not turn a Python float into an
// integer. Keep both sets, as they read 1 differently.
void bindColor(py::module_& m) {
    py::class_<Color>(m, "Color")
        .def(py::init<>())
        .def(py::init<const std::string&>())
        // Byte overloads take exact 8-bit values, so an int outside 0-255 falls
        // through to the float overloads and their range error.
        .def(py::init([](uint8_t r, uint8_t g, uint8_t b) { return Color(r, g, b); }))
        .def(py::init([](uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Color(r, g, b, a); }))
        .def(py::init<float, float, float>())
        .def(py::init<float, float, float, float>())
        .def_readwrite("r", &Color::r)
        .def_readwrite("g", &Color::g)
        .def_readwrite("b", &Color::b)
        .def_readwrite("a", &Color::a)
        .def_property("rf", &Color::getRf, &Color::setRf)
        .def_property("gf", &Color::getGf, &Color::setGf)
        .def_property("bf", &Color::getBf, &Color::setBf)
        .def_property("af", &Color::getAf, &Color::setAf)
        .def_property("rgb", &Color::getRgb, &Color::setRgb)
        .def_property("rgbf", &Color::getRgbf, &Color::setRgbf)
        .def_property("rgba", &Color::getRgba, &Color::setRgba)
        .def_property("rgbaf", &Color::getRgbaf, &Color::setRgbaf)
        .def(py::self == py::self);
}
