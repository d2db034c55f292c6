#pragma once
// An element of an EventManager that is offered the SDL events it polls.

#include <memory>

#include <SDL.h>

#include "core/managed_element.h"
#include "utils/delegate.h"

class EventManager;
class Window;

class EventListener : public ManagedElement {
public:
    explicit EventListener(const std::shared_ptr<EventManager>& manager);

    // Disables onSetActive, then leaves the manager.
    void deleteElement() override;
    // True when the listener consumed the event; the base consumes nothing.
    virtual bool handleEvent(std::shared_ptr<Window> window, SDL_Event& event) { return false; }

    bool isActive() const { return active; }
    // Stores the flag and broadcasts onSetActive, also when it did not change.
    void setActive(bool value);

    bool active = true;
    Delegate onSetActive;
};

// Forwards handleEvent to the Python method "handleEvent_" of a subclass.
class PyEventListener : public EventListener {
public:
    using EventListener::EventListener;
    bool handleEvent(std::shared_ptr<Window> window, SDL_Event& event) override;
};
