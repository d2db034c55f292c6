// Python classes UIElement, InGameText, DebugFPS and UIManager_.

#include <pybind11/pybind11.h>

#include "core/window.h"
#include "module/bindings.h"
#include "module/collected.h"
#include "ui/in_game_text.h"
#include "ui/ui_element.h"
#include "ui/ui_manager.h"

namespace py = pybind11;

// Must run after ManagedElement is registered and before bindInGameText and bindPlot, whose
// classes derive from UIElement.
void bindUIElement(py::module_& m) {
    // PyUIElement is the class that pybind11 constructs when a Python subclass of UIElement is
    // instantiated, so that virtual calls can be routed to Python overrides.
    py::class_<UIElement, PyUIElement, ManagedElement, std::shared_ptr<UIElement>> element(m, "UIElement");
    // Built as methods so that their signatures name `self`.
    const auto method = [&element](auto function) { return py::cpp_function(function, py::is_method(element)); };
    element.def(py::init<std::shared_ptr<UIManager>>(), py::arg().none(false))
        .def_property_readonly("id", method(&UIElement::getId))
        .def_property("enabled", method(&UIElement::isEnabled), method(&UIElement::setEnabled))
        .def_property("position", method(&UIElement::getPosition), method(&UIElement::setPosition))
        .def_property("pivot", method(&UIElement::getPivot), method(&UIElement::setPivot));
}

// Both classes are built from a manager, and None in its place is a TypeError.
void bindInGameText(py::module_& m) {
    py::class_<InGameText, UIElement, std::shared_ptr<InGameText>>(m, "InGameText")
        .def(py::init<std::shared_ptr<UIManager>>(), py::arg().none(false));
    // Has to follow InGameText, its base class.
    py::class_<DebugFPS, InGameText, std::shared_ptr<DebugFPS>>(m, "DebugFPS")
        .def(py::init<std::shared_ptr<UIManager>>(), py::arg().none(false))
        .def_readwrite("screenPosition", &DebugFPS::screenPosition)
        .def_readwrite("tickRate", &DebugFPS::tickRate);
}

// Component and ManagerBase must be registered beforehand. The fonts binding looks this class up
// later under the name UIManager_, so a change of name here must be made there too.
void UIManager::pythonBind(py::module_& m) {
    py::class_<UIManager, Component, ManagerBase, std::shared_ptr<UIManager>>(m, "UIManager_", collectedByGC<UIManager>())
        .def(py::init<std::shared_ptr<Window>>(), py::arg().none(false));
}
