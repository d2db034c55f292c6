#pragma once
// Registration steps of the module body, called in this order by module.cpp.

#include <pybind11/pybind11.h>

void bindManagers(pybind11::module_& m);   // ManagedElement, Manager, TestManagedElement, TestManager
void bindComponent(pybind11::module_& m);  // Component
void bindDelegate(pybind11::module_& m);   // Delegate
void bindEvents(pybind11::module_& m);     // SDL_Event, EventListener_, EventManager_, the EVENT_* constants
