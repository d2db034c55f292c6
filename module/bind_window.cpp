// Python classes Context and Window_.

#include <pybind11/pybind11.h>

#include "core/context.h"
#include "core/window.h"
#include "module/bindings.h"
#include "opengl/camera.h"

namespace py = pybind11;

void bindContext(py::module_& m) {
    py::class_<Context>(m, "Context")
        .def(py::init<>())
        .def_static("getDisplayRect", &Context::getDisplayRect, py::arg("index") = 0);
}

void bindWindow(py::module_& m) {
    constexpr int undefined = Window::undefinedPosition;
    py::class_<Window, ManagerBase, std::shared_ptr<Window>>(m, "Window_")
        .def(py::init([](glm::ivec2 size, uint32_t flags) {
                 return std::make_shared<Window>(glm::ivec4(undefined, undefined, size.x, size.y), flags);
             }),
             py::arg("windowSize"), py::arg("windowFlags") = 0)
        .def(py::init([](glm::ivec4 rect, uint32_t flags) { return std::make_shared<Window>(rect, flags); }),
             py::arg("windowScreenRect") = glm::ivec4(undefined, undefined, -1, -1), py::arg("windowFlags") = 0)
        .def("run", &Window::run, py::arg("nbSteps") = -1)
        .def("close", &Window::close)
        .def_property("windowSize", &Window::getWindowSize, &Window::setWindowSize)
        .def_property_readonly("dpiZoom", &Window::getDpiZoom)
        .def_property("camera", &Window::getCamera, &Window::setCamera)
        .def("getSDLWindow", [](const Window& w) { return reinterpret_cast<uintptr_t>(w.getSDLWindow()); })
        .def_property_readonly("frameTime", &Window::getFrameTime)
        .def_property_readonly("absoluteTime", &Window::getAbsoluteTime)
        .def_property("simulationStepTime", [](const Window& w) { return w.simulationStepTime; },
                      &Window::setSimulationStepTime)
        .def_property_readonly("simulationTime", &Window::getSimulationTime)
        .def_property("simulationSpeedFactor", [](const Window& w) { return w.simulationSpeedFactor; },
                      &Window::setSimulationSpeedFactor)
        .def_property("minFPSForAcceleratedSim", [](const Window& w) { return w.minFPSForAcceleratedSim; },
                      &Window::setMinFPSForAcceleratedSim)
        .def_readwrite("paused", &Window::paused);
}
