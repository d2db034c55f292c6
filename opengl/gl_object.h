#pragma once
// Owners of one OpenGL name each: the name is made when the wrapper is built
// and deleted when it goes, unless the context it was made in has ended.

#include <cstdint>

#include "opengl/gl_context.h"

// T provides `static GLuint createName()` and `static void deleteName(GLuint)`.
template <class T>
class GLObject {
public:
    GLObject() {
        checkGLContext();
        contextGeneration = glContext.generation();
        id = T::createName();
    }
    virtual ~GLObject() {
        if (id != 0 && contextGeneration == glContext.generation())
            T::deleteName(id);
    }
    GLObject(const GLObject&) = delete;
    GLObject& operator=(const GLObject&) = delete;

    // Whether the context this name belongs to is still the current one.
    bool inCurrentContext() const { return contextGeneration == glContext.generation(); }

    GLuint id = 0;

private:
    uint64_t contextGeneration = 0;
};

class VertexArrayObject : public GLObject<VertexArrayObject> {
public:
    static GLuint createName() { GLuint n = 0; glGenVertexArrays(1, &n); return n; }
    static void deleteName(GLuint n) { glDeleteVertexArrays(1, &n); }
    void bind() const { glBindVertexArray(id); }
    static void unbind() { glBindVertexArray(0); }
};

// A buffer object bound to one target.
template <GLenum Target>
class BufferObject : public GLObject<BufferObject<Target>> {
public:
    static GLuint createName() { GLuint n = 0; glGenBuffers(1, &n); return n; }
    static void deleteName(GLuint n) { glDeleteBuffers(1, &n); }
    void bind() const { glBindBuffer(Target, this->id); }
    static void unbind() { glBindBuffer(Target, 0); }
};

using VertexBufferObject = BufferObject<GL_ARRAY_BUFFER>;
using IndexBufferObject = BufferObject<GL_ELEMENT_ARRAY_BUFFER>;
