#pragma once
// The component that reads SDL's event queue once per frame, offers each event
// to the user interface and then to its listeners (last to first), and
// synthesises click, long-click and drag events from the mouse.

#include <cstdint>
#include <memory>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "core/component.h"
#include "core/event_listener.h"
#include "core/manager.h"

class EventManager : public Component, public Manager<EventListener> {
public:
    explicit EventManager(const std::shared_ptr<Window>& window);

    // Polls every queued event, including those pushed while polling, then
    // starts a long click when the left button has been held long enough.
    void update(int32_t frameTime, Camera* camera) override;
    // True when the user interface claimed the event or a listener consumed it.
    virtual bool processEvent(std::shared_ptr<Window> window, SDL_Event& event);

    static constexpr int NO_PRESS = -2147483647;

    float maxDistanceForClick = 20.0f;
    int32_t longClickTimeout = 500;
    bool longClick = false;
    bool drag = false;
    glm::ivec2 downPosition{NO_PRESS, NO_PRESS};
    Uint32 downTicks;

private:
    bool pressRecorded() const { return downPosition.x != NO_PRESS || downPosition.y != NO_PRESS; }
    // Distance from the recorded press, in single precision.
    float distanceFromPress(int x, int y) const;
    // Time since the recorded press as a signed 32-bit difference of ticks.
    int32_t sincePress() const;
    void synthesise(const SDL_Event& event, bool handled);
};

// Forwards processEvent to the Python method "_processEvent" of a subclass.
class PyEventManager : public EventManager {
public:
    using EventManager::EventManager;
    bool processEvent(std::shared_ptr<Window> window, SDL_Event& event) override;
};
