/*
 * Gives Python a static time query and a timer object built from one 32-bit integer.
 */
#include <pybind11/pybind11.h>

#include "module/bindings.h"
#include "utils/chrono.h"
#include "utils/clock.h"

namespace py = pybind11;

void bindClock(py::module_& m) {
    // No constructor is bound, so scripts call Clock.getAbsoluteTime() on the class and get a
    // TypeError if they try to create a Clock.
    py::class_<Clock, std::shared_ptr<Clock>>(m, "Clock").def_static("getAbsoluteTime", &Clock::getAbsoluteTime);
}

void bindChrono(py::module_& m) {
    py::class_<Chrono, std::shared_ptr<Chrono>>(m, "Chrono")
        .def(py::init<int32_t>())
        .def("reset", &Chrono::reset)
        .def("getRemainingTime", &Chrono::getRemainingTime)
        .def("getTotalTime", &Chrono::getTotalTime)
        .def("getElapsedTime", &Chrono::getElapsedTime)
        .def("getPercentageElapsed", &Chrono::getPercentageElapsed)
        .def("isStillRunning", &Chrono::isStillRunning);
}
