/*
 * Reads the context's size limits once per generation and compares requested sizes with the stored
 * numbers. A negative size is refused before the limits are fetched, so it is reported even
 * without a context. Negative sizes raise std::invalid_argument, sizes above a limit
 * std::runtime_error; zero and a size equal to the limit pass.
 */
#include "opengl/gl_limits.h"

#include <stdexcept>

namespace {

std::string sizeText(glm::ivec2 size) { return std::to_string(size.x) + " x " + std::to_string(size.y); }

void refuseNegative(glm::ivec2 size, const std::string& what) {
    if (size.x < 0 || size.y < 0) throw std::invalid_argument(what + " " + sizeText(size) + " is negative");
}

void refuseAbove(glm::ivec2 size, glm::ivec2 limit, const char* limitName, const std::string& what) {
    // One side is enough: with a limit of 4096 x 4096, a size of 5000 x 10 is refused.
    if (size.x > limit.x || size.y > limit.y)
        throw std::runtime_error(what + " " + sizeText(size) + " is above this OpenGL context's limit of " +
                                    sizeText(limit) + " (" + limitName + ")");
}

}  // namespace

const GLLimits& glLimits() {
    static GLLimits limits;
    static uint64_t generation = 0;
    static bool known = false;
    checkGLContext();
    if (!known || generation != glContext.generation()) {
        GLLimits fresh;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &fresh.maxTextureSize);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &fresh.maxRenderbufferSize);
        GLint dims[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
        fresh.maxViewportDims = {dims[0], dims[1]};
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &fresh.maxArrayTextureLayers);
        limits = fresh;
        generation = glContext.generation();
        known = true;
    }
    // This refers to the one static object, so a reference kept across a context change shows the
    // new numbers after the next call.
    return limits;
}

void checkTextureSize(glm::ivec2 size, const std::string& what) {
    refuseNegative(size, what);
    const GLLimits& limits = glLimits();
    refuseAbove(size, glm::ivec2(limits.maxTextureSize), "GL_MAX_TEXTURE_SIZE", what);
}

void checkFrameBufferSize(glm::ivec2 size, const std::string& what) {
    checkTextureSize(size, what);
    // Viewport width and height have separate limits, so a size that fits a texture can still fail
    // here.
    refuseAbove(size, glLimits().maxViewportDims, "GL_MAX_VIEWPORT_DIMS", what);
}

void checkTextureArraySize(glm::ivec2 size, int layers, const std::string& what) {
    checkTextureSize(size, what);
    const GLint limit = glLimits().maxArrayTextureLayers;
    // Unlike a side of 0, zero layers are refused. With a limit of 256, 256 layers pass and 257 do
    // not.
    if (layers < 1 || layers > limit)
        throw std::runtime_error(what + ": " + std::to_string(layers) + " layers is " +
                                    (layers < 1 ? std::string("below 1") :
                                     "above this OpenGL context's limit of " + std::to_string(limit) +
                                         " (GL_MAX_ARRAY_TEXTURE_LAYERS)"));
}
