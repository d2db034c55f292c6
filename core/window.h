#pragma once
// The window: its SDL window, the process-wide OpenGL context, the scene
// camera and its components.
//
// (Being built: only the timing fields exist so far.)

#include <cstdint>

#include <SDL.h>

#include "core/component.h"
#include "core/manager.h"

class Window : public Manager<Component> {
public:
    Window() = default;

    int32_t getFrameTime() const { return frameTime; }
    int32_t getSimulationTime() const { return simulationTime; }
    int32_t getAbsoluteTime() const { return static_cast<int32_t>(SDL_GetTicks()); }

    bool running = false;
    bool closeRequested = false;
    int32_t frameTime = 0;
    int32_t simulationStepTime = 16;
    int32_t simulationTime = 0;
    float simulationSpeedFactor = 1.0f;
    int32_t renderTime = 0;
    float minFPSForAcceleratedSim = 30.0f;
    bool paused = false;
    float accumulator = 0.0f;
};
