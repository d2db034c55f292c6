#pragma once
// The per-frame arithmetic of unit drawing, free of OpenGL: the camera's yaw
// and lean, the sprite a unit shows from its facing relative to the camera,
// and the layout of the vertex buffer (five attribute blocks, 48 floats and
// six indices per unit).

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "unit/unit.h"

namespace UnitDrawing {

constexpr size_t floatsPerUnit = 48;
constexpr size_t indicesPerUnit = 6;
constexpr float degreesPerRadian = 57.29578f;

// Oriented angle in radians, in [-pi, pi), from (1, 0) to v, which must have
// a finite, non-zero length.
float headingRadians(glm::vec2 v);

// Yaw of a camera in radians: the heading of the horizontal direction from
// its aim back to it. A camera looking straight down or up has none; it then
// takes the heading its up vector gives (continuous with a camera tilted a
// little off the vertical), and keeps `previous` when that has none either.
float cameraYaw(glm::vec3 direction, glm::vec3 up, float previous);
// Half of the camera's downward angle from the horizontal, negative: -pi/4
// looking straight down, 0 horizontally.
float cameraLean(glm::vec3 direction);
// The one rotation of every sprite corner: about z by the yaw, then about the
// sprite's horizontal axis by the lean, its top moving away from the camera.
glm::mat4 modelMatrix(float yaw, float lean);

// A unit's facing relative to the camera after the camera's yaw (degrees)
// moved from `lastCameraYaw` to `yaw`: a unit at rest keeps its heading in the
// world, a moving one faces its direction. Updates lastCameraYaw.
float relativeOrientation(float orientation, float& lastCameraYaw, float yaw, glm::vec2 direction);

// The sprite of an animated unit: its direction block among the asset's
// orientations (1 when the first layer holds one frame, else 8) and the
// frame `animFrame` of that block on a layer of `layerFrames` frames.
struct SpriteChoice {
    int32_t block;
    int32_t sprite;
};
SpriteChoice chooseSprite(float orientation, int firstLayerFrames, int layerFrames, int32_t animFrame);

// Copies a quad into unit i's slices of the five blocks of `data`, which
// holds n units.
void packQuad(float* data, size_t n, size_t i, const Unit::Quad& quad);
// The 6 n indices of n quads: 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3.
void quadIndices(std::vector<uint32_t>& out, size_t n);
// Byte offset of attribute block b (0 corners ... 4 normals) for n units.
size_t blockOffset(int b, size_t n);
// Components of attribute block b.
int blockComponents(int b);

}  // namespace UnitDrawing
