// Python classes UnitAsset and AnimatedUnitAsset.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "module/bindings.h"
#include "unit/unit_asset.h"

namespace py = pybind11;

// UnitAsset is registered before AnimatedUnitAsset, which names it as its base. A str matches the
// single-path constructor and a list of str the vector one: the list converter of stl.h rejects
// str, so a path is not split into letters.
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
    // The queries raise IndexError for an index that names no animation (nor
    // an entry of the list they read); the engine's own readers never throw.
    py::class_<A, UnitAsset, std::shared_ptr<A>>(m, "AnimatedUnitAsset")
        .def(py::init<std::vector<std::string>, std::vector<float>, std::vector<float>>())
        .def("getNbSteps",
             [](const A& a, int i) {
                 // The check has to come first, because getNbSteps itself does not throw and would
                 // give no sign of a bad index.
                 a.checkAnimationIndex(i);
                 return a.getNbSteps(i);
             })
        .def("getFrameDurationMs",
             [](const A& a, int i) {
                 a.checkAnimationIndex(i);
                 return a.getFrameDurationMs(i);
             })
        .def("getReplayDelay",
             [](const A& a, int i) {
                 // Also passes the length of the list about to be read, since scripts can replace
                 // replayDelays with a shorter one. With two delays, index 2 raises IndexError
                 // even if a third animation exists. The length is taken anew at each call.
                 a.checkAnimationIndex(i, a.replayDelays.size());
                 return a.getReplayDelay(i);
             })
        .def("getAnimDuration",
             [](const A& a, int i) {
                 // The same two-part check, against animDurations. A script that wants to change
                 // the durations must assign a whole list, because reading the property gives a
                 // converted copy.
                 a.checkAnimationIndex(i, a.animDurations.size());
                 return a.getAnimDuration(i);
             })
        .def_readwrite("animDurations", &A::animDurations)
        .def_readwrite("replayDelays", &A::replayDelays);
}
