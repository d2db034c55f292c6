/*
 * Keeps the one context handle together with the window it was made on and the window it is
 * current on. create() and end() both change the handle through set(), which advances the
 * generation; makeCurrent() leaves the generation alone, since the context and its names stay the
 * same.
 */
#include "opengl/gl_context.h"

#include <cstring>
#include <stdexcept>
#include <string>

GLContextHandle glContext;

void GLContextHandle::set(SDL_GLContext context, SDL_Window* window) {
    // The first context gets generation 1, its end 2 and the next context 3, so a name made in
    // generation 1 does not match again.
    if (context != value) ++currentGeneration;
    value = context;
    createdOn = currentOn = context ? window : nullptr;
}

void GLContextHandle::create(SDL_Window* window) {
    if (value) return;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) throw std::runtime_error(SDL_GetError());
    set(context, window);
    // The handle is already stored here, so end() below has a context to delete if the version is
    // refused.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::string error;
    if (!version) {
        error = "OpenGL was not loaded properly, unable to get version";
    } else if (std::strcmp(version, "3.3") < 0) {
        error = std::string("\nThe requested OpenGL version is unavailable: Requested ") + "3.3" + " and got " + version +
                "\nPlease check your graphics drivers";
    }
    if (!error.empty()) {
        // Leave no unusable context behind.
        end();
        throw std::runtime_error(error);
    }
}

void GLContextHandle::makeCurrent(SDL_Window* window) {
    if (!value) return;
    SDL_GL_MakeCurrent(window, value);
    currentOn = window;
}

void GLContextHandle::releaseWindow(SDL_Window* window) {
    if (value && window && (window == createdOn || window == currentOn)) end();
}

void GLContextHandle::end() {
    if (!value) return;
    // Copied because set() clears the member before the context is deleted.
    SDL_GLContext context = value;
    // Nothing is current afterwards; wrappers that outlive the context skip
    // their deletion by its generation.
    SDL_GL_MakeCurrent(currentOn, nullptr);
    set(nullptr, nullptr);
    SDL_GL_DeleteContext(context);
}

void checkGLContext() {
    if (glContext == nullptr)
        throw std::runtime_error(
            "Trying to access OpenGL functions without having a valid gl context. Please create a Window.");
}
