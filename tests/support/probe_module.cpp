// Test-only module `zirvprobe`: a component whose hooks a Python subclass can
// override, so tests can watch and drive the main loop from Python.
#include <pybind11/pybind11.h>

#include "core/component.h"
#include "core/window.h"
#include "opengl/camera.h"

namespace py = pybind11;

class Probe : public Component {
public:
    using Component::Component;
};

class PyProbe : public Probe {
public:
    using Probe::Probe;
    void updateSimulation(int32_t stepTime) override { PYBIND11_OVERRIDE(void, Probe, updateSimulation, stepTime); }
    void update(int32_t frameTime, Camera* camera) override { PYBIND11_OVERRIDE(void, Probe, update, frameTime, camera); }
    void render(Camera* camera) override { PYBIND11_OVERRIDE(void, Probe, render, camera); }
};

PYBIND11_MODULE(zirvprobe, m) {
    py::module_::import("zirvengine");
    py::class_<Probe, Component, PyProbe, std::shared_ptr<Probe>>(m, "Probe")
        .def(py::init<const std::shared_ptr<Window>&>(), py::arg().none(false))
        .def("updateSimulation", &Probe::updateSimulation)
        .def("update", &Probe::update)
        .def("render", &Probe::render);
}
