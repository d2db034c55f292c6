// Python class Camera.

#include <pybind11/pybind11.h>

#include "module/bindings.h"
#include "opengl/camera.h"

namespace py = pybind11;

// Registers the camera with a shared_ptr holder, so a camera created in a script can be kept alive
// by C++ as well.
void bindCamera(py::module_& m) {
    // getViewportSize is a property despite its name: scripts read and assign it without
    // parentheses. The target vectors can be assigned, while the current ones are read-only and
    // raise AttributeError on assignment.
    py::class_<Camera, std::shared_ptr<Camera>>(m, "Camera")
        .def(py::init<>())
        .def(py::init<const Camera&>())
        .def_property("getViewportSize", &Camera::getViewportSize, &Camera::setViewportSize)
        .def_property("targetPosition", &Camera::getTargetPosition, &Camera::setTargetPosition)
        .def_property("targetDirection", &Camera::getTargetDirection, &Camera::setTargetDirection)
        .def_property("targetUpVector", &Camera::getTargetUpVector, &Camera::setTargetUpVector)
        .def_property_readonly("currentPosition", &Camera::getCurrentPosition)
        .def_property_readonly("currentDirection", &Camera::getCurrentDirection)
        .def_property_readonly("currentUpVector", &Camera::getCurrentUpVector)
        .def("interpolateFrom", &Camera::interpolateFrom)
        .def_readwrite("lerpTimeMs", &Camera::lerpTimeMs)
        .def("screenToWorldPos", &Camera::screenToWorldPos);
}
