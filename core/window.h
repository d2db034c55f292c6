#pragma once
// The window: its SDL window, the process-wide OpenGL context, the scene
// camera and its components, and the main loop that drives them.

#include <cstdint>
#include <memory>

#include <SDL.h>
#include <glm/glm.hpp>

#include "core/component.h"
#include "core/manager.h"
#include "opengl/frame_throttle.h"
#include "utils/clock.h"

class Camera;
class SdlSession;
class TexturedRectangle;

class Window : public Manager<Component> {
public:
    // SDL's value for an undefined window position.
    static constexpr int undefinedPosition = 536805376;

    // rect: x, y, width, height (a negative width or height picks 1024 or 768).
    Window(glm::ivec4 rect, uint32_t flags);
    ~Window() override;

    glm::ivec2 getWindowSize() const;
    // The size now, or the last one the window had once its loop has ended.
    glm::ivec2 getLastKnownSize() const { return sdlWindow ? getWindowSize() : lastKnownSize; }
    void setWindowSize(glm::ivec2 size);
    float getDpiZoom() const { return 1.0f; }
    std::shared_ptr<Camera> getCamera() const { return camera; }
    void setCamera(const std::shared_ptr<Camera>& camera);
    SDL_Window* getSDLWindow() const { return sdlWindow; }

    int32_t getFrameTime() const { return frameTime; }
    int32_t getSimulationTime() const { return simulationTime; }
    int32_t getAbsoluteTime() const { return Clock::getAbsoluteTime(); }
    int32_t getRenderTime() const { return renderTime; }

    // Checked setters of the timing properties (std::invalid_argument).
    void setSimulationStepTime(int32_t ms);
    void setSimulationSpeedFactor(float factor);
    void setMinFPSForAcceleratedSim(float fps);

    // Asks the loop to end after its current frame.
    void close();
    // The main loop; -1 steps means no limit, 0 ends before the first frame.
    void run(int32_t nbSteps);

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

private:
    void requireOpen() const;
    void rebuildScreenQuad();
    void frame(int32_t& nbSteps, uint32_t& last);
    void closeWindow();

    std::shared_ptr<Camera> camera;
    std::unique_ptr<TexturedRectangle> screenQuad;
    SDL_Window* sdlWindow = nullptr;
    glm::ivec2 lastKnownSize{0, 0};
    std::shared_ptr<SdlSession> session;
    FrameThrottle throttle;
};
