// Test-only module `zirvprobe`: a component whose hooks a Python subclass can
// override, so tests can watch and drive the main loop from Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/window.h"
#include "module/vector_caster.h"
#include "opengl/camera.h"
#include "ui/ui_manager.h"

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

// Marks the time in its per-frame and render hooks; given the stopwatch just
// before some components in the window's order, it records per frame how long
// their hooks took since that one's marks. Before marking in the render hook
// it waits for the GL queue, so the rendering done in between is counted.
class Stopwatch : public Component {
public:
    Stopwatch(const std::shared_ptr<Window>& window, std::shared_ptr<Stopwatch> start)
        : Component(window), start(std::move(start)) {}
    void update(int32_t, Camera*) override { updateMark = SDL_GetPerformanceCounter(); }
    void render(Camera*) override {
        glFinish();
        renderMark = SDL_GetPerformanceCounter();
        if (!start) return;
        const double unit = 1e6 / static_cast<double>(SDL_GetPerformanceFrequency());
        samples.emplace_back((updateMark - start->updateMark) * unit, (renderMark - start->renderMark) * unit);
    }
    std::shared_ptr<Stopwatch> start;
    Uint64 updateMark = 0, renderMark = 0;
    // (update, render) microseconds per frame.
    std::vector<std::pair<double, double>> samples;
};

// This module carries its own copy of Dear ImGui (and of the engine's
// globals, so its elements count their own ids). Before each use it sets the
// engine's context, that of the element's overlay, current in its copy.
bool useEngineContext(const UIElement& element) {
    auto ui = element.manager.lock();
    if (!ui) return false;
    ImGui::SetCurrentContext(static_cast<UIManager*>(static_cast<Manager<UIElement>*>(ui.get()))->getContext());
    return true;
}

// (x, y, width, height, shown in the last finished frame) of the window
// `name` in the overlay of `element`, or None when there is no such window.
py::object windowState(const UIElement& element, const std::string& name) {
    const ImGuiWindow* w = useEngineContext(element) ? ImGui::FindWindowByName(name.c_str()) : nullptr;
    if (!w) return py::none();
    const bool shown = GImGui->WithinFrameScope ? w->WasActive : w->Active;
    return py::make_tuple(w->Pos.x, w->Pos.y, w->Size.x, w->Size.y, shown);
}

// A user-interface element that opens one plain window of a fixed size with
// its title as text.
class OverlayWindow : public UIElement {
public:
    OverlayWindow(const std::shared_ptr<UIManager>& ui, std::string title, float width, float height)
        : UIElement(ui), title(std::move(title)), size(width, height) {}
    void buildFrame() override {
        if (!useEngineContext(*this)) return;
        ImGui::SetNextWindowSize(size, ImGuiCond_Always);
        if (ImGui::Begin(title.c_str())) ImGui::TextUnformatted(title.c_str());
        ImGui::End();
    }
    std::string title;
    ImVec2 size;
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
    py::class_<Stopwatch, Component, std::shared_ptr<Stopwatch>>(m, "Stopwatch")
        .def(py::init<const std::shared_ptr<Window>&, std::shared_ptr<Stopwatch>>(), py::arg().none(false),
             py::arg("start") = nullptr)
        .def_readonly("samples", &Stopwatch::samples);
    py::class_<OverlayWindow, UIElement, std::shared_ptr<OverlayWindow>>(m, "OverlayWindow")
        .def(py::init<const std::shared_ptr<UIManager>&, std::string, float, float>(), py::arg().none(false),
             py::arg(), py::arg(), py::arg())
        .def_property_readonly("state", [](const OverlayWindow& w) { return windowState(w, w.title); });
    m.def("windowState", &windowState);
    py::class_<VectorFields>(m, "VectorFields")
        .def(py::init<>())
        .def_readwrite("position", &VectorFields::position)
        .def_readwrite("cell", &VectorFields::cell)
        .def_readwrite("rect", &VectorFields::rect)
        .def("positionRef", &VectorFields::positionRef)
        .def_static("scale", [](glm::vec2& v, float s) { v *= s; });
}
