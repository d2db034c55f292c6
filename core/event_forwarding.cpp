// Forwarding of the event hooks to Python subclasses.

#include <pybind11/pybind11.h>

#include "core/event_listener.h"
#include "core/event_manager.h"
#include "core/window.h"

namespace py = pybind11;

namespace {

// Hands the override its own copy of the event, never a view of ours.
py::object eventCopy(const SDL_Event& event) { return py::cast(event, py::return_value_policy::copy); }

}  // namespace

bool PyEventListener::handleEvent(std::shared_ptr<Window> window, SDL_Event& event) {
    py::gil_scoped_acquire gil;
    py::function override = py::get_override(static_cast<const EventListener*>(this), "handleEvent_");
    if (!override) return false;
    return py::detail::cast_safe<bool>(override(std::move(window), eventCopy(event)));
}

bool PyEventManager::processEvent(std::shared_ptr<Window> window, SDL_Event& event) {
    {
        py::gil_scoped_acquire gil;
        py::function override = py::get_override(static_cast<const EventManager*>(this), "_processEvent");
        if (override) return py::detail::cast_safe<bool>(override(window, eventCopy(event)));
    }
    return EventManager::processEvent(std::move(window), event);
}
