/*
 * Turns the camera's vectors into a yaw and a lean, a unit's facing into a sprite index, and quads
 * into vertex and index data. No state is kept between calls: the earlier yaw comes in from the
 * caller. Camera yaw and movement heading both go through headingRadians, so their difference is a
 * facing relative to the camera. packQuad, blockOffset and blockComponents describe one buffer
 * layout and have to change together.
 */
#include "unit/unit_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "unit/unit_simulation.h"

namespace UnitDrawing {

namespace {

// A horizontal part that names a heading.
bool hasHeading(glm::vec2 h) {
    const float length = glm::length(h);
    return std::isfinite(length) && length > 1e-6f;
}

glm::vec3 normalizedOrZero(glm::vec3 v) {
    const float length = glm::length(v);
    return std::isfinite(length) && length > 0.0f ? v / length : glm::vec3(0.0f);
}

// Floats before block b, per unit.
constexpr size_t blockStart[5] = {0, 12, 24, 32, 36};
constexpr int components[5] = {3, 3, 2, 1, 3};

}  // namespace

float headingRadians(glm::vec2 v) {
    v /= glm::length(v);
    const float a = std::acos(glm::clamp(v.x, -1.0f, 1.0f));
    // acos covers only the upper half-circle, so the sign of y picks the side: (0, 1) gives pi/2,
    // (0, -1) gives -pi/2, and (-1, 0) gives -pi.
    return v.y > 0.0f ? a : -a;
}

float cameraYaw(glm::vec3 direction, glm::vec3 up, float previous) {
    const glm::vec3 d = normalizedOrZero(direction);
    glm::vec2 forward(d);
    if (!hasHeading(forward)) {
        // Looking down, the top of the screen points forward; looking up, backward.
        forward = d.z < 0.0f ? glm::vec2(up) : -glm::vec2(up);
        if (!hasHeading(forward)) return previous;
    }
    return headingRadians(-forward);
}

float cameraLean(glm::vec3 direction) {
    const glm::vec3 d = normalizedOrZero(direction);
    if (d == glm::vec3(0.0f)) return 0.0f;
    return (std::acos(glm::clamp(glm::dot(d, glm::vec3(0.0f, 0.0f, -1.0f)), -1.0f, 1.0f)) - 1.5707964f) * 0.5f;
}

glm::mat4 modelMatrix(float yaw, float lean) {
    return glm::rotate(glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0.0f, 0.0f, 1.0f)), lean,
                       glm::vec3(0.0f, 1.0f, 0.0f));
}

float relativeOrientation(float orientation, float& lastCameraYaw, float yaw, glm::vec2 direction) {
    // Adding the old yaw and taking off the new one keeps the world heading: 90 degrees with the
    // yaw going from 10 to 30 becomes 70.
    orientation = UnitSimulation::wrapOrientation(orientation + lastCameraYaw - yaw);
    lastCameraYaw = yaw;
    if (direction != glm::vec2(0.0f))
        orientation = UnitSimulation::wrapOrientation(headingRadians(direction) * degreesPerRadian - yaw);
    return orientation;
}

SpriteChoice chooseSprite(float orientation, int firstLayerFrames, int layerFrames, int32_t animFrame) {
    const int32_t n = UnitSimulation::orientationCount(static_cast<size_t>(std::max(firstLayerFrames, 0)));
    const int32_t block = UnitSimulation::directionBlock(orientation, n);
    // With 40 frames and 8 directions a block has 5 frames, so block 2 and animFrame 3 give sprite
    // 13. The 64-bit type keeps the product from overflowing.
    const int64_t perBlock = std::max(layerFrames, 0) / n;
    return {block, UnitSimulation::toInt32(perBlock * block + animFrame)};
}

// With n = 2, unit 1 lands at floats 12, 36, 56, 68 and 84 of the 96.
void packQuad(float* data, size_t n, size_t i, const Unit::Quad& q) {
    static_assert(sizeof(glm::vec3) == 12 && sizeof(glm::vec2) == 8, "tightly packed vectors");
    std::memcpy(data + 12 * i, q.corners, sizeof q.corners);
    std::memcpy(data + 12 * n + 12 * i, q.worldPositions, sizeof q.worldPositions);
    std::memcpy(data + 24 * n + 8 * i, q.uvs, sizeof q.uvs);
    std::memcpy(data + 32 * n + 4 * i, q.layers, sizeof q.layers);
    std::memcpy(data + 36 * n + 12 * i, q.normals, sizeof q.normals);
}

void quadIndices(std::vector<uint32_t>& out, size_t n) {
    out.resize(indicesPerUnit * n);
    for (size_t k = 0; k < n; ++k) {
        const auto b = static_cast<uint32_t>(4 * k);
        uint32_t* q = out.data() + indicesPerUnit * k;
        q[0] = b, q[1] = b + 1, q[2] = b + 2, q[3] = b, q[4] = b + 2, q[5] = b + 3;
    }
}

size_t blockOffset(int b, size_t n) { return blockStart[b] * sizeof(float) * n; }

int blockComponents(int b) { return components[b]; }

}  // namespace UnitDrawing
