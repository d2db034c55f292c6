/*
 * Stores a listener's active flag, broadcasting after each setting, and disables that broadcast
 * before the first deletion detaches it from its manager.
 */
#include "core/event_listener.h"

#include "core/event_manager.h"

EventListener::EventListener(const std::shared_ptr<EventManager>& manager)
    : ManagedElement(std::shared_ptr<Manager<EventListener>>(manager)) {}

void EventListener::deleteElement() {
    if (!deleted) onSetActive.disable();
    ManagedElement::deleteElement();
}

void EventListener::setActive(bool value) {
    active = value;
    onSetActive.broadcast(pybind11::args());
}
