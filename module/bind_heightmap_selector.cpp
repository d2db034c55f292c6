// Python class HeightmapSelector.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/window.h"
#include "heightmap/heightmap_selector.h"
#include "module/bindings.h"

namespace py = pybind11;

// Component must be registered before this runs. Both constructors take the window and the
// terrain, and the longer one adds an iVec2, so the argument count decides between them.
// autoUpdatePointedPos is a plain field, while pointedPos, color and size are read and written
// through methods.
void bindHeightmapSelector(py::module_& m) {
    using Terrain = const std::shared_ptr<Heightmap>&;
    // Only the window is refused during argument matching, with a TypeError; the terrain has a
    // bare py::arg(), which lets None through as a null pointer.
    const auto window = py::arg().none(false);
    // A terrain of None reaches the constructor, which refuses it.
    py::class_<HeightmapSelector, Component, std::shared_ptr<HeightmapSelector>>(m, "HeightmapSelector")
        .def(py::init<const std::shared_ptr<Window>&, Terrain>(), window, py::arg())
        .def(py::init<const std::shared_ptr<Window>&, Terrain, glm::ivec2>(), window, py::arg(), py::arg())
        .def_readwrite("autoUpdatePointedPos", &HeightmapSelector::autoUpdatePointedPos)
        .def_property("pointedPos", &HeightmapSelector::getPointedPos, &HeightmapSelector::setPointedPos)
        .def("getHeights", &HeightmapSelector::getHeights)
        .def("setHeights", &HeightmapSelector::setHeights)
        .def_property("color", &HeightmapSelector::getColor, &HeightmapSelector::setColor)
        .def("setPointedColor", &HeightmapSelector::setPointedColor)
        .def_property("size", &HeightmapSelector::getSize, &HeightmapSelector::setSize);
}
