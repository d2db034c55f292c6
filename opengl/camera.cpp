/*
 * Moves a camera's current position, direction and up vector towards their targets, derives the
 * matrices from them, and turns a window point back into world coordinates. Setters and
 * interpolateFrom change vectors or the remaining time, and the matrices follow at the next
 * update. setViewportSize must come before screenToWorldPos, because it creates the buffers that
 * call reads through. The unprojection combines the depth texture of the scene frame buffer with
 * viewProjection, so its result fits the picture while both stem from the same frame.
 */
#include "opengl/camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "opengl/gl_limits.h"
#include "opengl/program.h"

namespace {

// Constructed on the first call, not at program start, then shared by all cameras.
ProcessProgram& depthToColorProgram() {
    static ProcessProgram program("2D_shaders/2D.vert", "2D_shaders/depthToColor.frag");
    return program;
}

}  // namespace

// Each step covers frameTime / lerpTimeMs of the distance still left. With 100 ms to go and 25 ms
// frames, the first step takes 1/4 of the way and the second 25/75 of the remaining 3/4, again 1/4
// of the whole. During an interpolation, update(0) moves nothing and just rebuilds the matrices;
// otherwise it jumps to the targets.
void Camera::update(int32_t frameTime) {
    if (lerpTimeMs > 0 && frameTime < lerpTimeMs) {
        // The elapsed share of the remaining time: a straight line that
        // arrives exactly when the time runs out.
        const float t = static_cast<float>(frameTime);
        const float remaining = static_cast<float>(lerpTimeMs);
        currentPosition = currentPosition + (targetPosition - currentPosition) * t / remaining;
        currentDirection = currentDirection + (targetDirection - currentDirection) * t / remaining;
        currentUpVector = currentUpVector + (targetUpVector - currentUpVector) * t / remaining;
        lerpTimeMs -= frameTime;
    } else {
        currentPosition = targetPosition;
        currentDirection = targetDirection;
        currentUpVector = targetUpVector;
        lerpTimeMs = std::min(lerpTimeMs, 0);
    }
    // An interpolated direction may be shorter than 1; lookAt normalises it. It must not be
    // parallel to the up vector, since their cross product gives the sideways axis.
    view = glm::lookAt(currentPosition, currentPosition + currentDirection, currentUpVector);
    viewProjection = projection * view;
}

glm::ivec2 Camera::getViewportSize() const {
    return sceneFrameBuffer ? sceneFrameBuffer->size : glm::ivec2(0, 0);
}

std::shared_ptr<Texture> Camera::getColorTexture() const {
    return sceneFrameBuffer ? sceneFrameBuffer->colorTexture : nullptr;
}

void Camera::setViewportSize(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0)
        throw std::invalid_argument("Camera::setViewportSize: the size must be positive");
    checkFrameBufferSize(size, "The camera viewport size");
    // Frame buffers of an ended context are made again, whatever their size.
    if (!sceneFrameBuffer || sceneFrameBuffer->size != size || !sceneFrameBuffer->inCurrentContext()) {
        // Built aside and swapped in together, so a failure keeps the old set.
        auto scene = std::make_shared<FrameBufferObject>(size);
        auto depth = std::make_shared<FrameBufferObject>(size);
        // The rectangle holds this scene's depth texture, so it has to be replaced together with
        // the scene buffer.
        auto rectangle = std::make_shared<TexturedRectangle>(scene->depthTexture, glm::vec4(-1.0f, -1.0f, 2.0f, 2.0f));
        sceneFrameBuffer = std::move(scene);
        depthFrameBuffer = std::move(depth);
        depthRectangle = std::move(rectangle);
    }
    aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    // Recomputed even when the buffers are kept, so changed fovy (in degrees), zNear or zFar
    // values take effect here.
    projection = glm::perspective(glm::radians(fovy), aspect, zNear, zFar);
    update(0);
}

// The matrices stay as they are until the next update. With ms of zero or less, that update goes
// straight to the targets.
void Camera::interpolateFrom(const Camera& other, int ms) {
    currentPosition = other.currentPosition;
    currentDirection = other.currentDirection;
    currentUpVector = other.currentUpVector;
    lerpTimeMs = ms;
}

void Camera::setTargetDirection(const glm::vec3& direction) {
    const glm::vec3 magnitude = glm::abs(direction);
    const float largest = std::max(magnitude.x, std::max(magnitude.y, magnitude.z));
    if (!std::isfinite(magnitude.x) || !std::isfinite(magnitude.y) || !std::isfinite(magnitude.z) ||
        !(largest > 0.0f))
        throw std::invalid_argument("Camera::setTargetDirection: the direction must be finite and non-zero");
    const float length = glm::length(direction);
    if (length > 0.0f && std::isfinite(length)) {
        // For (1e-30, 0, 0) the squared length underflows to 0, so the other branch scales to (1,
        // 0, 0) first.
        targetDirection = direction / length;
    } else {
        // The squared length under- or overflowed: scale to the largest component first.
        const glm::vec3 scaled = direction / largest;
        targetDirection = scaled / glm::length(scaled);
    }
}

glm::vec2 Camera::screenToWorldPos(glm::ivec2 screenPos) {
    checkGLContext();
    if (!depthFrameBuffer || !depthRectangle)
        throw std::runtime_error("Camera::screenToWorldPos: the camera has no viewport size yet");
    // Their names would now denote other objects, or none.
    if (!depthFrameBuffer->inCurrentContext())
        throw std::runtime_error(
            "Camera::screenToWorldPos: the camera's frame buffers belong to an OpenGL context that has ended");
    const int W = depthFrameBuffer->size.x;
    const int H = depthFrameBuffer->size.y;

    // 64 bits: a point far off the window must not overflow the row.
    const int column = glm::clamp(screenPos.x, 0, W - 1);
    // OpenGL counts rows from the bottom: with H = 600, y = 0 gives row 599.
    const int row = static_cast<int>(glm::clamp<int64_t>(int64_t(H) - 1 - screenPos.y, 0, H - 1));

    // The viewport and scissor of other rendering are put back afterwards.
    struct SavedState {
        GLint viewport[4] = {0, 0, 0, 0};
        GLint scissor[4] = {0, 0, 0, 0};
        GLboolean scissorTest = GL_FALSE;
        SavedState() {
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetIntegerv(GL_SCISSOR_BOX, scissor);
            scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        }
        // Runs on an exception from the draw as well.
        ~SavedState() {
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
            if (scissorTest) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
        }
    };

    unsigned char rgba[4] = {0, 0, 0, 255};  // far plane unless read
    {
        depthFrameBuffer->bind();
        ScopedUnbind unbindFrameBuffer(&FrameBufferObject::unbind);
        SavedState saved;
        glViewport(0, 0, W, H);
        // Only the pixel read back is packed: the full-size quad keeps the
        // pixel-to-texel mapping, the scissor spares the rest of the work.
        glEnable(GL_SCISSOR_TEST);
        glScissor(column, row, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        depthRectangle->draw(&depthToColorProgram().get());

        // Has to happen inside this block, while the depth frame buffer is still bound.
        glReadPixels(column, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }

    // Alpha carries the coarsest part and red the finest; the initial 0, 0, 0, 255 yields exactly
    // 1.
    const float depth = static_cast<float>(rgba[0]) / 255.0f * std::ldexp(1.0f, -24) +
                        static_cast<float>(rgba[1]) / 255.0f * std::ldexp(1.0f, -16) +
                        static_cast<float>(rgba[2]) / 255.0f * std::ldexp(1.0f, -8) +
                        static_cast<float>(rgba[3]) / 255.0f;

    // Uses the unclamped point, so one outside the window takes the nearest edge pixel's depth but
    // keeps its own x and y. With H = 600, y = 150 becomes 2 * 450 / 600 - 1 = 0.5.
    const glm::vec4 normalised(2.0f * static_cast<float>(screenPos.x) / static_cast<float>(W) - 1.0f,
                               2.0f * static_cast<float>(int64_t(H) - screenPos.y) / static_cast<float>(H) - 1.0f,
                               2.0f * depth - 1.0f, 1.0f);
    glm::vec4 world = glm::inverse(viewProjection) * normalised;
    // Undoes the perspective; x and y are world coordinates only after this division.
    world /= world.w;
    return glm::vec2(world.x, world.y);
}
