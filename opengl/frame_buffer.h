#pragma once
// A frame buffer with a colour (RGBA8) and a depth (24-bit) texture.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "opengl/gl_object.h"
#include "opengl/texture.h"

class FrameBufferObject : public GLObject<FrameBufferObject> {
public:
    explicit FrameBufferObject(glm::ivec2 size);

    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, id); }
    static void unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

    // Name of a glCheckFramebufferStatus result; empty for unknown values.
    static std::string statusName(GLenum status);

    static GLuint createName() { GLuint n = 0; glGenFramebuffers(1, &n); return n; }
    static void deleteName(GLuint n) { glDeleteFramebuffers(1, &n); }

    glm::ivec2 size;
    std::shared_ptr<Texture> colorTexture;
    std::shared_ptr<Texture> depthTexture;

private:
    void init();
};
