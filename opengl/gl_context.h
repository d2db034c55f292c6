#pragma once
// The process's one OpenGL context, its owner, and the guard every GL wrapper
// runs.

#include <cstdint>
#include <cstddef>

#include <SDL.h>
#include <SDL_opengl.h>

// Owns the process's OpenGL context: creates it for a window, makes it
// current, deletes it. Every change of the context (a new one, or none after
// one ended) starts a new generation, so GL names made in an earlier context
// can be told apart from names of the current one. Engine code reads it like
// a plain SDL_GLContext; only its own operations change it.
class GLContextHandle {
public:
    GLContextHandle() = default;
    GLContextHandle(const GLContextHandle&) = delete;
    GLContextHandle& operator=(const GLContextHandle&) = delete;

    // Creates the context on `window` and makes it current there, unless a
    // context exists (then nothing changes). A context below OpenGL 3.3 is
    // deleted again. std::runtime_error on failure, leaving no context.
    void create(SDL_Window* window);
    // Makes the context current on `window`; does nothing without a context.
    void makeCurrent(SDL_Window* window);
    // To be called before `window` is destroyed: ends the context when it was
    // made on that window or is current there.
    void releaseWindow(SDL_Window* window);
    // Makes nothing current and deletes the context; does nothing without one.
    void end();

    operator SDL_GLContext() const { return value; }
    SDL_GLContext get() const { return value; }
    // The window the context was made on (nullptr without a context).
    SDL_Window* creator() const { return createdOn; }

    friend bool operator==(const GLContextHandle& h, std::nullptr_t) { return h.value == nullptr; }
    friend bool operator!=(const GLContextHandle& h, std::nullptr_t) { return h.value != nullptr; }
    friend bool operator==(const GLContextHandle& h, SDL_GLContext c) { return h.value == c; }
    friend bool operator!=(const GLContextHandle& h, SDL_GLContext c) { return h.value != c; }

    // Number of the context now set (or of the gap after one ended).
    uint64_t generation() const { return currentGeneration; }

private:
    friend struct GLContextTestAccess;  // tests/cpp/gl_fixture.h
    void set(SDL_GLContext context, SDL_Window* window);

    SDL_GLContext value = nullptr;
    SDL_Window* createdOn = nullptr;
    SDL_Window* currentOn = nullptr;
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
