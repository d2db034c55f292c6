// Python classes UnitAsset and AnimatedUnitAsset.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/bindings.h"
#include "unit/unit_asset.h"

namespace py = pybind11;

void bindUnitAssets(py::module_& m) {
    py::class_<UnitAsset, std::shared_ptr<UnitAsset>>(m, "UnitAsset")
        .def(py::init<>())
        .def(py::init<const Color&, glm::ivec2>())
        .def(py::init<std::string>())
        .def(py::init<std::vector<std::string>>())
        .def("isLoaded", &UnitAsset::isLoaded)
        .def("load", &UnitAsset::load)
        .def("textureExists", &UnitAsset::textureExists)
        .def_readwrite("assetPaths", &UnitAsset::assetPaths)
        .def_readwrite("unitID", &UnitAsset::unitID);

    using A = AnimatedUnitAsset;
    py::class_<A, UnitAsset, std::shared_ptr<A>>(m, "AnimatedUnitAsset")
        .def(py::init<std::vector<std::string>, std::vector<float>, std::vector<float>>())
        .def("getNbSteps", [](const A& a, int i) { return a.checkAnimationIndex(i), a.getNbSteps(i); })
        .def("getFrameDurationMs", [](const A& a, int i) { return a.checkAnimationIndex(i), a.getFrameDurationMs(i); })
        .def("getReplayDelay",
             [](const A& a, int i) { return a.checkAnimationIndex(i, a.replayDelays.size()), a.getReplayDelay(i); })
        .def("getAnimDuration",
             [](const A& a, int i) { return a.checkAnimationIndex(i, a.animDurations.size()), a.getAnimDuration(i); })
        .def_readwrite("animDurations", &A::animDurations)
        .def_readwrite("replayDelays", &A::replayDelays);
}
