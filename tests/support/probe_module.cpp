// Test-only module `zirvprobe`: a component whose hooks a Python subclass can
// override, so tests can watch and drive the main loop from Python.
#include <pybind11/pybind11.h>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/window.h"
#include "module/vector_caster.h"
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

// Counts frames and steps in C++ and closes its window after a number of
// frames: drives benchmarks without calling into Python.
class FrameCounter : public Component {
public:
    FrameCounter(const std::shared_ptr<Window>& window, int frames) : Component(window), limit(frames) {}
    void updateSimulation(int32_t) override { ++steps; }
    void update(int32_t, Camera*) override {
        if (++frames >= limit) getWindow()->close();
    }
    int limit;
    int frames = 0;
    int steps = 0;
};

// Vector fields bound directly (live views), a vector returned by reference
// and one taken by reference.
struct VectorFields {
    glm::vec2 position{1.0f, 2.0f};
    glm::ivec3 cell{1, 2, 3};
    glm::uvec4 rect{1, 2, 3, 4};
    const glm::vec2& positionRef() const { return position; }
};

PYBIND11_MODULE(zirvprobe, m) {
    py::module_::import("zirvengine");
    py::class_<Probe, Component, PyProbe, std::shared_ptr<Probe>>(m, "Probe")
        .def(py::init<const std::shared_ptr<Window>&>(), py::arg().none(false))
        .def("updateSimulation", &Probe::updateSimulation)
        .def("update", &Probe::update)
        .def("render", &Probe::render);
    py::class_<FrameCounter, Component, std::shared_ptr<FrameCounter>>(m, "FrameCounter")
        .def(py::init<const std::shared_ptr<Window>&, int>(), py::arg().none(false), py::arg())
        .def_readonly("frames", &FrameCounter::frames)
        .def_readonly("steps", &FrameCounter::steps);
    py::class_<VectorFields>(m, "VectorFields")
        .def(py::init<>())
        .def_readwrite("position", &VectorFields::position)
        .def_readwrite("cell", &VectorFields::cell)
        .def_readwrite("rect", &VectorFields::rect)
        .def("positionRef", &VectorFields::positionRef)
        .def_static("scale", [](glm::vec2& v, float s) { v *= s; });
}
