// Python classes UIElement and UIManager_.

#include <pybind11/pybind11.h>

#include "core/window.h"
#include "module/bindings.h"
#include "ui/ui_element.h"
#include "ui/ui_manager.h"

namespace py = pybind11;

void bindUIElement(py::module_& m) {
    py::class_<UIElement, PyUIElement, ManagedElement, std::shared_ptr<UIElement>> element(m, "UIElement");
    // Built as methods so that their signatures name `self`.
    const auto method = [&element](auto function) { return py::cpp_function(function, py::is_method(element)); };
    element.def(py::init<std::shared_ptr<UIManager>>(), py::arg().none(false))
        .def_property_readonly("id", method(&UIElement::getId))
        .def_property("enabled", method(&UIElement::isEnabled), method(&UIElement::setEnabled))
        .def_property("position", method(&UIElement::getPosition), method(&UIElement::setPosition))
        .def_property("pivot", method(&UIElement::getPivot), method(&UIElement::setPivot));
}

void UIManager::pythonBind(py::module_& m) {
    py::class_<UIManager, Component, ManagerBase, std::shared_ptr<UIManager>>(m, "UIManager_")
        .def(py::init<std::shared_ptr<Window>>(), py::arg().none(false));
}
