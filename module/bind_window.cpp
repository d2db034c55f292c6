// Python classes Context and Window_.

#include <pybind11/pybind11.h>

#include "core/context.h"
#include "core/window.h"
#include "module/bindings.h"
#include "module/collected.h"
#include "opengl/camera.h"

namespace py = pybind11;

void bindContext(py::module_& m) {
    // No holder type is given, so pybind11 uses a std::unique_ptr: the Python object alone owns
    // the Context and destroys it when it is itself destroyed. getDisplayRect is static and needs
    // no instance.
    py::class_<Context>(m, "Context")
        .def(py::init<>())
        .def_static("getDisplayRect", &Context::getDisplayRect, py::arg("index") = 0);
}

// ManagerBase must be registered first, and iVec4 as well, because the default rectangle is
// converted to a Python object while the constructor is being defined.
void bindWindow(py::module_& m) {
    // Being constexpr, this can be used inside the captureless lambda below.
    constexpr int undefined = Window::undefinedPosition;
    py::class_<Window, ManagerBase, std::shared_ptr<Window>> window(m, "Window_", collectedByGC<Window>());
    // The field properties take checked setters; built as methods so that
    // their signatures name `self` as the plain field ones do.
    const auto field = [&window](auto function) { return py::cpp_function(function, py::is_method(window)); };
    // The vector's length picks the constructor: an iVec2 is a size, an iVec4 a full rectangle.
    // Window_() matches only the second, since windowSize has no default. Properties that use
    // field with a setter go through a C++ method on assignment, whereas paused is written
    // directly. getSDLWindow returns the pointer's address as a plain integer, which does not keep
    // the window alive.
    window
        .def(py::init([](glm::ivec2 size, uint32_t flags) {
                 // A size alone leaves the position undefined: iVec2(800, 600) becomes the
                 // rectangle (undefined, undefined, 800, 600).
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
        .def_property("simulationStepTime", field([](const Window& w) { return w.simulationStepTime; }),
                      field(&Window::setSimulationStepTime))
        .def_property_readonly("simulationTime", &Window::getSimulationTime)
        .def_property("simulationSpeedFactor", field([](const Window& w) { return w.simulationSpeedFactor; }),
                      field(&Window::setSimulationSpeedFactor))
        .def_property("minFPSForAcceleratedSim", field([](const Window& w) { return w.minFPSForAcceleratedSim; }),
                      field(&Window::setMinFPSForAcceleratedSim))
        .def_readwrite("paused", &Window::paused);
}
