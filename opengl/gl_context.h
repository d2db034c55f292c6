#pragma once
// The process-wide OpenGL context handle and the guard every GL wrapper runs.

#include <cstdint>
#include <cstddef>

#include <SDL.h>
#include <SDL_opengl.h>

// Holds the current SDL OpenGL context, or nothing. Reads and writes like a
// plain SDL_GLContext; every change of the value (a new context, or clearing
// it when the context ends) starts a new generation, so GL names made in an
// earlier context can be told apart from names of the current one.
class GLContextHandle {
public:
    GLContextHandle() = default;
    GLContextHandle(const GLContextHandle&) = delete;
    GLContextHandle& operator=(const GLContextHandle&) = delete;

    GLContextHandle& operator=(SDL_GLContext context) {
        if (context != value) {
            value = context;
            ++currentGeneration;
        }
        return *this;
    }
    GLContextHandle& operator=(std::nullptr_t) { return *this = SDL_GLContext{}; }

    operator SDL_GLContext() const { return value; }
    SDL_GLContext get() const { return value; }

    friend bool operator==(const GLContextHandle& h, std::nullptr_t) { return h.value == nullptr; }
    friend bool operator!=(const GLContextHandle& h, std::nullptr_t) { return h.value != nullptr; }
    friend bool operator==(const GLContextHandle& h, SDL_GLContext c) { return h.value == c; }
    friend bool operator!=(const GLContextHandle& h, SDL_GLContext c) { return h.value != c; }

    // Number of the context now set (or of the gap after one ended).
    uint64_t generation() const { return currentGeneration; }

private:
    SDL_GLContext value = nullptr;
    uint64_t currentGeneration = 0;
};

extern GLContextHandle glContext;

// Throws std::runtime_error unless a context is set; makes no GL call.
void checkGLContext();

// Calls an unbind function when the scope ends, also by an exception.
class ScopedUnbind {
public:
    explicit ScopedUnbind(void (*unbind)()) : unbind(unbind) {}
    ~ScopedUnbind() { unbind(); }
    ScopedUnbind(const ScopedUnbind&) = delete;
    ScopedUnbind& operator=(const ScopedUnbind&) = delete;

private:
    void (*unbind)();
};
