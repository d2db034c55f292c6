/*
 * Exposes Timer and the TimerManager that accepts timers. A script can build a Timer itself and
 * pass it to addTimer, or let addTimer take the callback and settings directly. TimerManager needs
 * Component registered before it.
 */
#include <pybind11/pybind11.h>

#include "core/timer.h"
#include "core/timer_manager.h"
#include "core/window.h"
#include "module/bindings.h"
#include "module/collected.h"

namespace py = pybind11;

void bindTimer(py::module_& m) {
    py::class_<Timer, std::shared_ptr<Timer>> timer(m, "Timer");
    // A Timer is made either with no arguments or with all four. The callback must be callable:
    // None does not convert to py::function and raises a TypeError.
    timer.def(py::init<>())
        .def(py::init<py::function, float, bool, bool>())
        .def_readwrite("callback", &Timer::callback)
        .def_property_readonly("tickRate", py::cpp_function(&Timer::getTickRate, py::is_method(timer)))
        .def_readwrite("loop", &Timer::loop)
        .def("cancel", &Timer::cancel)
        .def("isActive", &Timer::isActive);
}

void bindTimerManager(py::module_& m) {
    // The two addTimer overloads cannot be confused: one takes a single Timer, which may not be
    // None, the other a callable, a float and a bool.
    py::class_<TimerManager, Component, std::shared_ptr<TimerManager>>(m, "TimerManager", collectedByGC<TimerManager>())
        .def(py::init<std::shared_ptr<Window>>(), py::arg().none(false))
        .def("addTimer", py::overload_cast<const std::shared_ptr<Timer>&>(&TimerManager::addTimer), py::arg().none(false))
        .def("addTimer", py::overload_cast<py::function, float, bool>(&TimerManager::addTimer))
        .def("addAbsoluteTimer", &TimerManager::addAbsoluteTimer);
}
