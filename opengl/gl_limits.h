#pragma once
// Size limits of the current OpenGL context, and the checks that every size
// bound for a texture, a frame buffer or a viewport passes before it reaches
// OpenGL: drivers may crash instead of failing on sizes above them.

#include <string>

#include <glm/glm.hpp>

#include "opengl/gl_context.h"

struct GLLimits {
    GLint maxTextureSize = 0;        // GL_MAX_TEXTURE_SIZE: width and height of a 2D texture or array layer
    GLint maxRenderbufferSize = 0;   // GL_MAX_RENDERBUFFER_SIZE
    glm::ivec2 maxViewportDims{0};   // GL_MAX_VIEWPORT_DIMS
    GLint maxArrayTextureLayers = 0; // GL_MAX_ARRAY_TEXTURE_LAYERS
};

// The limits of the current context, queried once per context. Throws the
// no-context error when there is none.
const GLLimits& glLimits();

// Each throws std::invalid_argument "<what> W x H is above this OpenGL
// context's limit of ..." naming the limit; negative sizes are refused too
// (an empty one is left to OpenGL, which refuses it without harm). They make no GL call but the first
// query of a context's limits.
void checkTextureSize(glm::ivec2 size, const std::string& what);
// A frame buffer's attachments are textures and it is drawn with a viewport of its size.
void checkFrameBufferSize(glm::ivec2 size, const std::string& what);
// Every layer is `size`; also checks the number of layers.
void checkTextureArraySize(glm::ivec2 size, int layers, const std::string& what);
