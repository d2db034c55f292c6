#pragma once
// The engine's calls into Python overrides of its hooks, by pybind11's
// override rules, without the per-call costs that a call does not need.
//
// Every function runs with the interpreter lock held.

#include <memory>
#include <typeinfo>

#include <pybind11/pybind11.h>

#include <SDL.h>

class ManagedElement;
class Window;

namespace hooks {

// The Python object of an element: its own reference, else pybind11's
// registry entry for `base` (the engine class the element was bound as).
pybind11::handle objectOf(const ManagedElement* element, const void* base, const std::type_info& type);

// The script's override of `name` (an interned string) on `self`: the
// attribute as getattr finds it, unless it is missing, an engine (builtin)
// function, or the call comes from inside that very override on the same
// object. `callable` is null when there is none; `self` is set when the
// callable is the class's plain function, to be called with self first.
struct Override {
    pybind11::object callable;
    pybind11::handle self;
    explicit operator bool() const { return static_cast<bool>(callable); }
};
Override findOverride(pybind11::handle self, PyObject* name);

// The window's Python object.
pybind11::object windowObject(const std::shared_ptr<Window>& window);

// An SDL_Event object owning a copy of `event`. The object handed out last is
// refilled when nothing else holds it any more.
pybind11::object eventObject(const SDL_Event& event);

// override(window, event) converted to bool as pybind11 converts an
// override's result.
bool callEventHook(const Override& override, const std::shared_ptr<Window>& window, const SDL_Event& event);

}  // namespace hooks
