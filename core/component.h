#pragma once
// An element of a Window that takes part in the main loop through its hooks.

#include <cstdint>
#include <memory>

#include "core/managed_element.h"

class Camera;
class Window;

class Component : public ManagedElement {
public:
    explicit Component(const std::shared_ptr<Window>& window);

    // The window that manages this component; empty once it is gone.
    std::shared_ptr<Window> getWindow() override;

    // Once per fixed simulation step.
    virtual void updateSimulation(int32_t simulationStepTime) {}
    // Once per frame, before rendering.
    virtual void update(int32_t frameTime, Camera* camera) {}
    // Once per frame while the scene frame buffer is bound.
    virtual void render(Camera* camera) {}
};
