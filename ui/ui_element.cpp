/*
 * Numbers elements as they are constructed, forwards frame building to a Python override, and
 * turns a requested position and pivot into a bounded window placement, or none.
 */
#include "ui/ui_element.h"

#include <cmath>

#include <glm/common.hpp>
#include <pybind11/pybind11.h>

#include "ui/ui_manager.h"
#include "utils/delegate.h"

namespace py = pybind11;

int64_t UIElement::counter = 0;

UIElement::UIElement(const std::shared_ptr<UIManager>& manager)
    : ManagedElement(std::shared_ptr<Manager<UIElement>>(manager)), id(std::to_string(counter++)) {}

void PyUIElement::buildFrame() {
    // Declared before the Python function object, so the lock is released only after that object
    // is destroyed.
    py::gil_scoped_acquire gil;
    py::function override = py::get_override(static_cast<const UIElement*>(this), "buildFrame");
    if (override) ut::callWithoutArguments(override);
}

std::optional<WindowPlacement> windowPlacement(glm::vec2 position, glm::vec2 pivot) {
    // Only both coordinates at -FLT_MAX mean no placement; one alone is clamped.
    if (position.x == -FLT_MAX && position.y == -FLT_MAX) return std::nullopt;
    if (std::isnan(position.x) || std::isnan(position.y) || std::isnan(pivot.x) || std::isnan(pivot.y))
        return std::nullopt;
    constexpr float maxCoordinate = 1e7f;
    constexpr float maxPivot = 1e3f;
    return WindowPlacement{glm::clamp(position, -maxCoordinate, maxCoordinate), glm::clamp(pivot, -maxPivot, maxPivot)};
}
