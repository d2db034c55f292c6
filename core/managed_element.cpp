#include "core/managed_element.h"

#include <stdexcept>

#include "core/component.h"
#include "core/manager.h"

ManagedElement::ManagedElement(const std::shared_ptr<ManagerBase>& manager) : manager(manager) {}

ManagedElement::~ManagedElement() = default;

void ManagedElement::deleteElement() {
    if (deleted) return;
    // Mark first: a finaliser running below must see a deleted element.
    deleted = true;
    if (auto m = manager.lock()) m->removeElement(index, pending, this);
    // Last step: dropping the Python object may destroy this element.
    pybind11::object released = std::move(pythonObject);
}

std::shared_ptr<Window> ManagedElement::getWindow() {
    auto m = manager.lock();
    auto* component = dynamic_cast<Component*>(m.get());
    if (!component) throw std::runtime_error("This element is not managed by a Component, can't get the associated Window");
    return component->getWindow();
}
