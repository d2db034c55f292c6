// Forwarding of the event hooks to Python subclasses.

#include <pybind11/pybind11.h>

#include "core/event_listener.h"
#include "core/event_manager.h"
#include "core/window.h"

namespace py = pybind11;

namespace {

// Hands the override its own copy of the event, never a view of ours.
py::object eventCopy(const SDL_Event& event) { return py::cast(event, py::return_value_policy::copy); }

// An override's result as bool, converted as the binding layer converts it,
// except that an error raised by the object's own truth test propagates
// instead of the cast error that would hide it.
bool truthOf(py::object result) {
    PyObject* object = result.ptr();
    const PyNumberMethods* number = Py_TYPE(object)->tp_as_number;
    if (!PyBool_Check(object) && number && number->nb_bool) {
        const int truth = number->nb_bool(object);
        if (truth < 0) throw py::error_already_set();
        return truth != 0;
    }
    return py::detail::cast_safe<bool>(std::move(result));
}

}  // namespace

bool PyEventListener::handleEvent(std::shared_ptr<Window> window, SDL_Event& event) {
    py::gil_scoped_acquire gil;
    py::function override = py::get_override(static_cast<const EventListener*>(this), "handleEvent_");
    if (!override) return false;
    return truthOf(override(std::move(window), eventCopy(event)));
}

bool PyEventManager::processEvent(std::shared_ptr<Window> window, SDL_Event& event) {
    {
        py::gil_scoped_acquire gil;
        py::function override = py::get_override(static_cast<const EventManager*>(this), "_processEvent");
        if (override) return truthOf(override(window, eventCopy(event)));
    }
    return EventManager::processEvent(std::move(window), event);
}
