// Python class UnitSelector.

#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/window.h"
#include "heightmap/heightmap_camera.h"
#include "module/bindings.h"
#include "unit/unit.h"
#include "unit/unit_manager.h"
#include "unit/unit_selector.h"

namespace py = pybind11;

// Component must be registered first. The selection property has no setter, so scripts change the
// selection through methods such as select, addToSelection and clearSelection, while the display
// settings are plain fields that can be assigned directly.
void bindUnitSelector(py::module_& m) {
    // Neither the window nor the unit manager may be None: both are refused with a TypeError
    // before the constructor runs. select is overloaded in C++, so overload_cast has to name each
    // signature. From Python the argument count decides: select(rect, flag) calls the first, and a
    // third argument supplies the filter for the second. Both take the rectangle as an iVec4.
    py::class_<UnitSelector, Component, std::shared_ptr<UnitSelector>>(m, "UnitSelector")
        .def(py::init<const std::shared_ptr<Window>&, std::shared_ptr<UnitManager>>(), py::arg().none(false),
             py::arg().none(false))
        .def("getSelectableUnit", &UnitSelector::getSelectableUnit)
        .def("select", py::overload_cast<const glm::ivec4&, bool>(&UnitSelector::select))
        .def("select", py::overload_cast<const glm::ivec4&, bool, const UnitSelector::Filter&>(&UnitSelector::select))
        .def("clearSelection", &UnitSelector::clearSelection)
        .def("isSelectionEmpty", &UnitSelector::isSelectionEmpty)
        // None has no meaning here; removeFromSelection(None) drops dead entries.
        .def("addToSelection", &UnitSelector::addToSelection, py::arg().none(false))
        .def("removeFromSelection", &UnitSelector::removeFromSelection)
        .def("deleteOneInSelection", &UnitSelector::deleteOneInSelection)
        .def("goBackToSelection", &UnitSelector::goBackToSelection)
        .def("moveSelection", &UnitSelector::moveSelection)
        .def_property_readonly("selection", &UnitSelector::getSelection)
        .def_readwrite("selectionRectangle", &UnitSelector::selectionRectangle)
        .def_readwrite("gaugeSize", &UnitSelector::gaugeSize)
        .def_readwrite("displaySelectionRectangle", &UnitSelector::displaySelectionRectangle)
        .def_readwrite("displayUnitSelectionHitboxes", &UnitSelector::displayUnitSelectionHitboxes);
}
