#pragma once
// The scene camera: interpolated view, perspective projection, the scene
// frame buffer and the depth read-back that maps a screen point to the world.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "opengl/frame_buffer.h"
#include "opengl/rectangles.h"
#include "opengl/texture.h"

class Camera {
public:
    Camera() = default;
    // Copies the values; shares the frame buffers and the depth rectangle.
    Camera(const Camera&) = default;
    virtual ~Camera() = default;

    // Once per frame: advances the interpolation, rebuilds view and viewProjection.
    virtual void update(int32_t frameTime);

    // Size of the scene frame buffer; (0, 0) before the first setViewportSize.
    glm::ivec2 getViewportSize() const;
    // Builds the scene (and read-back) frame buffers for a new size, or again
    // when those it has belong to an ended context, sets the projection and
    // calls update(0). Does not touch the GL viewport.
    void setViewportSize(glm::ivec2 size);

    // Starts from other's current values towards this camera's targets.
    void interpolateFrom(const Camera& other, int ms);

    // World x, y of the scene point drawn under a pixel (y downwards).
    glm::vec2 screenToWorldPos(glm::ivec2 screenPos);

    glm::vec3 getTargetPosition() const { return targetPosition; }
    void setTargetPosition(const glm::vec3& position) { targetPosition = position; }
    glm::vec3 getTargetDirection() const { return targetDirection; }
    // Stores the direction normalised; a zero or non-finite one throws
    // std::invalid_argument and keeps the previous direction.
    void setTargetDirection(const glm::vec3& direction);
    glm::vec3 getTargetUpVector() const { return targetUpVector; }
    void setTargetUpVector(const glm::vec3& up) { targetUpVector = up; }
    glm::vec3 getCurrentPosition() const { return currentPosition; }
    glm::vec3 getCurrentDirection() const { return currentDirection; }
    glm::vec3 getCurrentUpVector() const { return currentUpVector; }

    const glm::mat4& getProjection() const { return projection; }
    const glm::mat4& getView() const { return view; }
    const glm::mat4& getViewProjection() const { return viewProjection; }

    // The frame buffer the scene is rendered into (empty before a size is set).
    std::shared_ptr<FrameBufferObject> getSceneFrameBuffer() const { return sceneFrameBuffer; }
    // Its colour texture (empty before a size is set).
    std::shared_ptr<Texture> getColorTexture() const;

    glm::mat4 projection{1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 viewProjection{1.0f};
    std::shared_ptr<FrameBufferObject> sceneFrameBuffer;
    float fovy = 45.0f;
    float aspect = 1.0f;
    float zNear = 1.0f;
    float zFar = 1000.0f;
    glm::vec3 targetPosition{0.0f, 0.0f, 0.0f};
    glm::vec3 targetDirection{1.0f, 0.0f, 0.0f};
    glm::vec3 targetUpVector{0.0f, 0.0f, 1.0f};
    glm::vec3 currentPosition{0.0f, 0.0f, 0.0f};
    glm::vec3 currentDirection{1.0f, 0.0f, 0.0f};
    glm::vec3 currentUpVector{0.0f, 0.0f, 1.0f};
    int lerpTimeMs = 0;
    std::shared_ptr<FrameBufferObject> depthFrameBuffer;
    std::shared_ptr<TexturedRectangle> depthRectangle;
};
