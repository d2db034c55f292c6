/*
 * Passes a component's window up as its manager and casts it back on request.
 */
#include "core/component.h"

#include "core/window.h"

Component::Component(const std::shared_ptr<Window>& window)
    : ManagedElement(std::static_pointer_cast<ManagerBase>(window)) {}

std::shared_ptr<Window> Component::getWindow() {
    return std::dynamic_pointer_cast<Window>(manager.lock());
}
