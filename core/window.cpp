/*
 * Opens an SDL window with OpenGL on it and runs the loop that turns real time into fixed
 * simulation steps and then draws the scene. Time goes from the tick counter into accumulator and
 * from there into updateSimulation calls; the components then render into the camera's frame
 * buffer, which screenQuad shows over the window. runningWindow lets one window at a time run its
 * loop. Once started, a loop that ends by count, by request or by exception goes through
 * closeWindow, which ends the OpenGL context and destroys the SDL window, so a window runs only
 * once.
 */
#include "core/window.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/context.h"
#include "opengl/camera.h"
#include "opengl/frame_buffer.h"
#include "opengl/gl_context.h"
#include "opengl/gl_limits.h"
#include "opengl/rectangles.h"

namespace {

// Signed 32-bit tick difference, wrapping like the tick counter itself.
int32_t ticksSince(uint32_t start) { return static_cast<int32_t>(SDL_GetTicks() - start); }

// Adds through unsigned integers because signed overflow is undefined: INT32_MAX plus 1 gives
// INT32_MIN.
int32_t wrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void logInfo(const char* text) { SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", text); }

// The window whose loop runs: it holds the OpenGL context until its loop ends.
const Window* runningWindow = nullptr;

}  // namespace

// A negative width or height takes its default, while 0 is refused: a rect of (0, 0, -1, 600)
// opens 1024 x 600 and one with width 0 throws.
Window::Window(glm::ivec4 rect, uint32_t flags) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        throw std::runtime_error(
            "Trying to create a window without having initialized Zirv, please create a Context object in the same "
            "scope as the window");
    const int width = rect.z < 0 ? 1024 : rect.z;
    const int height = rect.w < 0 ? 768 : rect.w;
    if (width < 1 || height < 1) throw std::invalid_argument("The window size must be at least 1 x 1");
    // Held as a member, so this reference is dropped only after the destructor's body has
    // destroyed the SDL window.
    session = SdlSession::current();

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    logInfo("Creating window");
    sdlWindow = SDL_CreateWindow("Zirv Engine", rect.x, rect.y, width, height, flags | SDL_WINDOW_OPENGL);
    if (!sdlWindow) throw std::runtime_error(std::string("Unable to create SDL Window: ") + SDL_GetError());
    try {
        // A window built while the context exists shares it and is made
        // current only by its own loop.
        Context::createGLContext(sdlWindow);
        SDL_GL_SetSwapInterval(1);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_DEPTH_TEST);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        glLineWidth(1.0f);
        setCamera(std::make_shared<Camera>());
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the teardown is done here:
        // the camera and quad first, then the window.
        screenQuad.reset();
        camera.reset();
        glContext.releaseWindow(sdlWindow);
        SDL_DestroyWindow(sdlWindow);
        sdlWindow = nullptr;
        throw;
    }
}

Window::~Window() {
    screenQuad.reset();
    camera.reset();
    // While the context lives, so that their GL names are deleted.
    releaseElements();
    if (sdlWindow) {
        glContext.releaseWindow(sdlWindow);
        SDL_DestroyWindow(sdlWindow);
    }
}

void Window::requireOpen() const {
    if (!sdlWindow) throw std::runtime_error("The window is closed: its loop has ended");
}

glm::ivec2 Window::getWindowSize() const {
    requireOpen();
    glm::ivec2 size;
    SDL_GetWindowSize(sdlWindow, &size.x, &size.y);
    return size;
}

void Window::setWindowSize(glm::ivec2 size) {
    requireOpen();
    if (size.x < 1 || size.y < 1) throw std::invalid_argument("The window size must be at least 1 x 1");
    // The camera's frame buffers take the window's size.
    checkFrameBufferSize(size, "The window size");
    const glm::ivec2 previous = getWindowSize();
    SDL_SetWindowSize(sdlWindow, size.x, size.y);
    try {
        // Sized from what SDL reports after the change, since the system may grant another size
        // than the one asked for. If the camera refuses it, the window goes back to its previous
        // size.
        camera->setViewportSize(getWindowSize());
    } catch (...) {
        SDL_SetWindowSize(sdlWindow, previous.x, previous.y);
        throw;
    }
    rebuildScreenQuad();
}

void Window::setCamera(const std::shared_ptr<Camera>& newCamera) {
    if (!newCamera) throw std::invalid_argument("Invalid Camera object");
    requireOpen();
    // Sized before it is stored, so a failure here leaves the previous camera in use.
    newCamera->setViewportSize(getWindowSize());
    camera = newCamera;
    rebuildScreenQuad();
}

void Window::rebuildScreenQuad() {
    // The rectangle starts at (-1, -1) and is 2 x 2, which spans the whole range of normalized
    // device coordinates.
    screenQuad = std::make_unique<TexturedRectangle>(camera->getColorTexture(), glm::vec4(-1.0f, -1.0f, 2.0f, 2.0f));
}

void Window::setSimulationStepTime(int32_t ms) {
    if (ms < 1) throw std::invalid_argument("simulationStepTime must be at least 1 ms");
    simulationStepTime = ms;
}

void Window::setSimulationSpeedFactor(float factor) {
    if (!std::isfinite(factor) || factor < 0.0f)
        throw std::invalid_argument("simulationSpeedFactor must be a finite number of at least 0");
    simulationSpeedFactor = factor;
}

void Window::setMinFPSForAcceleratedSim(float fps) {
    if (!std::isfinite(fps) || fps < 0.0f)
        throw std::invalid_argument("minFPSForAcceleratedSim must be a finite number of at least 0");
    minFPSForAcceleratedSim = fps;
}

void Window::close() {
    logInfo("Requested close");
    // Only raises the flag. Set before run, it makes run close the window without a single frame.
    closeRequested = true;
}

// nbSteps counts simulation steps, not frames: a frame may take several off it or none. The checks
// come before running is set, so a refused call leaves the window open.
void Window::run(int32_t nbSteps) {
    if (running)
        throw std::runtime_error("Cannot call Window::run while the window is already running. Try using a Timer instead");
    if (runningWindow)
        throw std::runtime_error("Cannot run this window while the window with SDL window id " +
                                 std::to_string(SDL_GetWindowID(runningWindow->getSDLWindow())) +
                                 " is running: that window holds the OpenGL context until its loop ends");
    requireOpen();
    if (glContext == nullptr) throw std::runtime_error("The window has no OpenGL context: its context has ended");
    uint32_t last = SDL_GetTicks();
    running = true;
    runningWindow = this;
    logInfo("Running");
    try {
        glContext.makeCurrent(sdlWindow);
        SDL_GL_SetSwapInterval(1);
        if (nbSteps != 0 && !closeRequested) {
            do {
                frame(nbSteps, last);
            } while (!closeRequested && nbSteps != 0);
        }
    } catch (...) {
        closeWindow();
        throw;
    }
    closeWindow();
}

void Window::frame(int32_t& nbSteps, uint32_t& last) {
    // Real time into fixed simulation steps.
    frameTime = ticksSince(last);
    const float speed = simulationSpeedFactor;
    if (!paused) accumulator = std::fma(static_cast<float>(frameTime), speed, accumulator);
    last = SDL_GetTicks();

    const float quotient = accumulator / static_cast<float>(simulationStepTime);
    // Whole steps held by the accumulator: 45 ms at 16 ms a step is 2.8, so 2 steps run and 13 ms
    // stay for the next frame. The negated test also sends NaN to 0, and the upper bound keeps the
    // cast within int32_t.
    const int32_t n = !(quotient >= 1.0f) ? 0 : quotient >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(quotient);
    for (int32_t i = 0; i < n; ++i) {
        accumulator -= static_cast<float>(simulationStepTime);
        simulationTime = wrappingAdd(simulationTime, simulationStepTime);
        for (const auto& component : getAllElements()) component->updateSimulation(simulationStepTime);
        // Other negative counts go down too, wrapping rather than overflowing.
        if (nbSteps != -1 && (nbSteps = wrappingAdd(nbSteps, -1)) == 0) break;

        const int64_t t = ticksSince(last);
        const int64_t estimate = i == 0 ? t : (t * i + t) / i;
        // The previous frame's renderTime plus the estimate for the steps must fit the frame
        // budget: at 30 FPS that is 33.3 ms. A minimum of 0 turns the limit off.
        const bool tooSlow = minFPSForAcceleratedSim > 0.0f &&
                             1000.0f / minFPSForAcceleratedSim < static_cast<float>(renderTime + estimate);
        if (tooSlow || simulationSpeedFactor != speed) {
            // Drops the steps not run instead of carrying them over, or the backlog would grow:
            // with 85 ms and n of 5, stopping at i = 1 leaves 85 - 32 - 48 = 5 ms.
            accumulator = std::fma(-static_cast<float>(n - i - 1), static_cast<float>(simulationStepTime), accumulator);
            break;
        }
    }

    // Camera and per-frame hooks.
    const uint32_t workStart = SDL_GetTicks();
    camera->update(frameTime);
    for (const auto& component : getAllElements()) component->update(frameTime, camera.get());

    // Render the scene into the camera's frame buffer.
    {
        // This copy keeps the camera alive and the same for the whole pass, even if a component's
        // render calls setCamera.
        const std::shared_ptr<Camera> sceneCamera = camera;
        const auto components = getAllElements();
        const auto frameBuffer = sceneCamera->getSceneFrameBuffer();
        ScopedUnbind unbind(&FrameBufferObject::unbind);
        frameBuffer->bind();
        glViewport(0, 0, frameBuffer->size.x, frameBuffer->size.y);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const auto& component : components) component->render(sceneCamera.get());
    }

    // Show it over the whole window.
    if (screenQuad->texture != camera->getColorTexture()) rebuildScreenQuad();
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(sdlWindow, &drawableWidth, &drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    screenQuad->draw();
    SDL_GL_SwapWindow(sdlWindow);
    renderTime = ticksSince(workStart);
    throttle.frameSubmitted();
}

void Window::closeWindow() {
    logInfo("Closing window");
    running = false;
    closeRequested = false;
    runningWindow = nullptr;
    if (sdlWindow) lastKnownSize = getWindowSize();
    // The context ends with the loop, whichever window made it.
    glContext.end();
    if (sdlWindow) {
        // Stored while the window still exists, since getLastKnownSize returns it once sdlWindow
        // is null.
        lastKnownSize = getWindowSize();
        SDL_DestroyWindow(sdlWindow);
    }
    sdlWindow = nullptr;
}
