#pragma once
// The selector's arithmetic, free of OpenGL and of units: a sprite's four
// corners projected to normalised device coordinates, picking the rectangle
// nearest to a point, rectangle overlap, and where a selected unit's gauge
// and text go.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "unit/sprite_frame.h"

namespace UnitSelection {

// Left, top, right, bottom of a rectangle (x, y, w, h) whose width or height
// may be negative (dragged up or to the left).
struct Bounds {
    int32_t left, top, right, bottom;
};
Bounds normalise(const glm::ivec4& rect);

// Corners (x, y, z) in normalised device coordinates of a sprite at
// `position` with corner offsets `corners`, seen through VP after the sprite
// rotation MODEL. False, with four zero corners, when the sprite cannot be
// shown: within `nearPlane` of the camera at `eye`, or a corner on or behind
// the camera's plane (its projection would be mirrored or infinite).
bool projectCorners(const glm::mat4& vp, const glm::mat4& model, glm::vec3 eye, float nearPlane, glm::vec3 position,
                    const glm::vec3 (&corners)[4], glm::vec3 (&out)[4]);
// The same past the distance test, with VP x MODEL and VP x (position, 0)
// given: h = vpModel x (corner, 1) + vpPosition.
bool projectCorners(const glm::mat4& vpModel, glm::vec4 vpPosition, const glm::vec3 (&corners)[4],
                    glm::vec3 (&out)[4]);

// Distance from a point to a rectangle, 0 inside it or on its edge.
float distanceToRect(glm::ivec2 point, const glm::ivec4& rect);
// Whether `d` is within `maxDistance`; a NaN on either side is not.
inline bool withinDistance(float d, float maxDistance) { return d <= maxDistance; }

// One candidate of a pick: its distance and depth (z of corner 0).
struct PickCandidate {
    float distance;
    float depth;
};
// Whether `c` replaces the current best `best`: nearer, or as near and
// nearer to the camera; ties keep the earlier one.
inline bool replaces(const PickCandidate& c, const PickCandidate& best) {
    return c.distance < best.distance || (c.distance == best.distance && c.depth < best.depth);
}

// Strict overlap of two rectangles of any sign: touching edges do not count.
bool overlaps(const glm::ivec4& a, const glm::ivec4& b);

// The point of a unit's screen rectangle `r` that its frame's anchor falls
// on, lifted by the asset's largest hotspot row `maxHotspotY` less this
// frame's, so that the gauge keeps its height whichever frame shows. Without
// a usable frame (`frame` null, or zero width or height) the rectangle's top
// centre.
glm::ivec2 anchor(const glm::ivec4& r, const SpriteFrame* frame, int32_t maxHotspotY);

// Gauge size in pixels: each component rounded half up, 0 or more kept.
glm::ivec2 gaugePixels(glm::ivec2 gaugeSize);

// The gauge over anchor A for a gauge of `size` pixels filled to `percent`:
// outline and fill rectangles (x, y, w, h), and the row the text sits on
// below it.
struct Gauge {
    glm::ivec4 outline;
    glm::ivec4 fill;
    int32_t textRow;
};
Gauge gauge(glm::ivec2 a, glm::ivec2 size, float percent);

// Components brought into a range the rectangle batches can take without
// overflow (their arithmetic doubles coordinates in 32 bits).
glm::ivec4 drawable(const glm::ivec4& rect);

}  // namespace UnitSelection
