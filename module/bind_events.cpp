/*
 * Exposes SDL events, event listeners and event managers to Python, together with the EVENT_*
 * constants. Listeners are built from a manager and managers from a window. ManagedElement,
 * Component and ManagerBase must already be registered when bindEvents runs, because pybind11
 * raises an error for a class whose base it does not know.
 */
#include <pybind11/pybind11.h>

#include "core/event_listener.h"
#include "core/event_manager.h"
#include "core/sdl_events.h"
#include "core/window.h"
#include "module/bindings.h"
#include "module/collected.h"

namespace py = pybind11;

void bindEvents(py::module_& m) {
    // All three classes exist before any member is added, so that signatures
    // name each other by their Python names.
    py::class_<SDL_Event> event(m, "SDL_Event", py::buffer_protocol());
    py::class_<EventListener, PyEventListener, ManagedElement, std::shared_ptr<EventListener>> listener(m, "EventListener_");
    // Both bases are listed so that pybind11 can adjust the pointer when a manager is passed where
    // a Component or a ManagerBase is expected.
    py::class_<EventManager, PyEventManager, Component, ManagerBase, std::shared_ptr<EventManager>> manager(
        m, "EventManager_", collectedByGC<EventManager>());

    // The buffer is a view and not a copy: one dimension of sizeof(SDL_Event) unsigned bytes,
    // stride 1, writable. A write through a memoryview therefore changes the event itself.
    event.def_buffer([](SDL_Event& e) {
        return py::buffer_info(&e, 1, py::format_descriptor<uint8_t>::format(), 1, {sizeof(SDL_Event)}, {1}, false);
    });

    // None is turned away while the arguments are matched, so Python sees a TypeError and the
    // constructor gets no null manager.
    listener.def(py::init<std::shared_ptr<EventManager>>(), py::arg().none(false))
        // Built as methods so that their signatures name `self`.
        .def_property("active", py::cpp_function(&EventListener::isActive, py::is_method(listener)),
                      py::cpp_function(&EventListener::setActive, py::is_method(listener)))
        .def_readonly("onSetActive", &EventListener::onSetActive);

    manager.def(py::init<std::shared_ptr<Window>>(), py::arg().none(false))
        .def("_processEvent", &EventManager::processEvent, py::arg().none(false), py::arg().none(false))
        .def_readwrite("maxDistanceForClick", &EventManager::maxDistanceForClick)
        .def_readwrite("longClickTimeout", &EventManager::longClickTimeout);

    m.attr("EVENT_CLICK") = EVENT_CLICK;
    m.attr("EVENT_LONG_CLICK_BEGIN") = EVENT_LONG_CLICK_BEGIN;
    m.attr("EVENT_LONG_CLICK_MOTION") = EVENT_LONG_CLICK_MOTION;
    m.attr("EVENT_LONG_CLICK_END") = EVENT_LONG_CLICK_END;
    m.attr("EVENT_DRAG_BEGIN") = EVENT_DRAG_BEGIN;
    m.attr("EVENT_DRAG_MOTION") = EVENT_DRAG_MOTION;
    m.attr("EVENT_DRAG_END") = EVENT_DRAG_END;
}
