#include "core/context.h"

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include <SDL_image.h>

#include "core/heap.h"
#include "opengl/gl_context.h"

namespace {
std::weak_ptr<SdlSession> liveSession;
}

SdlSession::~SdlSession() {
    glContext.end();
    if (glLibraryKept) SDL_GL_UnloadLibrary();
    IMG_Quit();
    SDL_Quit();
}

std::shared_ptr<SdlSession> SdlSession::current() { return liveSession.lock(); }

void SdlSession::keepGLLibrary() {
    if (glLibraryKept) return;
    // Without it the first window fails and says why; nothing to add here.
    glLibraryKept = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLibraryKept) SDL_ClearError();
}

std::shared_ptr<SdlSession> SdlSession::acquire() {
    auto session = liveSession.lock();
    if (!session) {
        session = std::make_shared<SdlSession>();
        liveSession = session;
    }
    return session;
}

Context::Context() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    retainFreedHeap();
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Initializing Zirv Engine");
    if (!SDL_GetHint("SDL_WINDOWS_DPI_AWARENESS")) SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    if (SDL_Init(SDL_INIT_VIDEO) < 0) throw std::runtime_error(std::string("SDL could not initialize! ") + SDL_GetError());
    // Own the initialisation from here on, so a failure below still balances it.
    session = SdlSession::acquire();
    session->keepGLLibrary();
    const int flags = IMG_INIT_PNG;
    if ((IMG_Init(flags) & flags) != flags)
        throw std::runtime_error(std::string("SDL_image could not initialize! ") + SDL_GetError());
}

Context::~Context() {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Shutting down Zirv Engine");
    // SDL shuts down with the last owner: windows made under this Context
    // keep it alive until they go.
    session.reset();
}

glm::ivec4 Context::getDisplayRect(uint32_t displayIndex) {
    SDL_DisplayMode mode;
    // The range test comes first, since a larger index would turn negative in the cast to int.
    if (displayIndex > static_cast<uint32_t>(INT32_MAX) || SDL_GetDesktopDisplayMode(static_cast<int>(displayIndex), &mode) != 0)
        throw std::runtime_error(std::string("Unable to get the display mode: ") + SDL_GetError());
    return {0, 0, mode.w, mode.h};
}

void Context::createGLContext(SDL_Window* window) { glContext.create(window); }
