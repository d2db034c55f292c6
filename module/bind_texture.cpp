// Python class Texture.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/bindings.h"
#include "opengl/texture.h"

namespace py = pybind11;

void bindTexture(py::module_& m) {
    // A call without arguments picks the first constructor, one with a string the second; filePath
    // cannot be assigned.
    py::class_<Texture, std::shared_ptr<Texture>>(m, "Texture")
        .def(py::init<>())
        .def(py::init<const std::string&>())
        .def_property_readonly("filePath", &Texture::getFilePath);
}
