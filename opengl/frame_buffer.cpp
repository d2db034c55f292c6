/*
 * Builds a framebuffer whose colour and depth attachments are two textures of one size, and turns
 * an incomplete result into an exception. The base class has already made the framebuffer name
 * when init() runs, so init() checks the size, allocates both textures, attaches them and asks the
 * driver for the status. The scope guards leave the texture and framebuffer bindings at 0, also
 * when it throws.
 */
#include "opengl/frame_buffer.h"

#include <stdexcept>

#include "opengl/gl_limits.h"

FrameBufferObject::FrameBufferObject(glm::ivec2 size) : size(size) { init(); }

std::string FrameBufferObject::statusName(GLenum status) {
    switch (status) {
        case GL_FRAMEBUFFER_UNDEFINED: return "GL_FRAMEBUFFER_UNDEFINED";
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
        case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
        case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS";
        default: return "";
    }
}

void FrameBufferObject::init() {
    // Checked before either texture is made. If it throws, the finished base class part is still
    // destroyed and deletes the framebuffer name.
    checkFrameBufferSize(size, "The frame buffer size");
    colorTexture = std::make_shared<Texture>();
    depthTexture = std::make_shared<Texture>();

    ScopedUnbind unbindTexture(&Texture::unbind);
    colorTexture->bind();
    // OpenGL's default minification filter needs mipmaps. With just level 0 allocated, the texture
    // would be incomplete for sampling without this pair of filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    depthTexture->bind();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.x, size.y, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    Texture::unbind();

    bind();
    ScopedUnbind unbindFrameBuffer(&FrameBufferObject::unbind);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture->id, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture->id, 0);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An unknown status has an empty name, so the message then ends after the colon.
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("Error in FrameBufferObject::init, unable to create FBO: " + statusName(status));
}
