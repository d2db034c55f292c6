#pragma once
// Engine start-up and shut-down scope: SDL video and SDL_image live while a
// Context (or a window made under one) needs them.

#include <cstdint>
#include <memory>

#include <SDL.h>
#include <glm/glm.hpp>

// Process-wide SDL lifetime, shared by every Context and every Window made
// while one lived; the last owner shuts SDL down.
class SdlSession {
public:
    SdlSession() = default;
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // The live session, or empty when no Context made one.
    static std::shared_ptr<SdlSession> current();
    static std::shared_ptr<SdlSession> acquire();

    // Keeps SDL's OpenGL library loaded until the session ends. Otherwise SDL
    // unloads it with the last OpenGL window and loads it again with the
    // next, which costs each window about 16 KB for good, and after about a
    // thousand windows the driver corrupts the process's memory.
    void keepGLLibrary();

private:
    bool glLibraryKept = false;
};

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // (0, 0, width, height) of the desktop display mode of a display.
    static glm::ivec4 getDisplayRect(uint32_t displayIndex);
    // Creates the process-wide OpenGL context for a window unless one exists.
    static void createGLContext(SDL_Window* window);

private:
    std::shared_ptr<SdlSession> session;
};
