/*
 * Places a camera on an orbit around a point of the terrain and hands the result to the base
 * camera. Moves of the aim are only stored, clamped to the grid; update then follows a locked
 * unit, samples the terrain height, computes the targets and runs Camera::update. Non-finite
 * results are dropped both before and after that base update, so the previous view stays in place.
 */
#include "heightmap/heightmap_camera.h"

#include <cmath>
#include <stdexcept>

#include "heightmap/heightmap.h"
#include "unit/unit.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

}  // namespace

OrbitTargets orbitTargets(glm::vec3 aim, float radius, float theta, float phi, float fovy) {
    const float t = theta * kRadiansPerDegree;
    const float p = phi * kRadiansPerDegree;
    const glm::vec3 outwards(std::cos(t) * std::sin(p), std::sin(t) * std::sin(p), std::cos(p));
    OrbitTargets targets;
    targets.position = aim + outwards * radius;
    const glm::vec3 towardsAim = aim - targets.position;
    const float length = glm::length(towardsAim);
    // Rounding can absorb a tiny radius and make this length 0, and dividing by it would give NaN.
    // A NaN length also takes the else branch and is caught by the finite flag below.
    if (length > 0.0f) {
        targets.direction = towardsAim / length;
    } else {
        targets.position = aim;
        targets.direction = -outwards;
    }
    // A polar angle of phi - 90 would be perpendicular to the view; half of fovy tilts it further
    // in the same vertical plane. With phi 60 and fovy 60, a is 0 and up is +z.
    const float a = (phi + fovy * 0.5f - 90.0f) * kRadiansPerDegree;
    targets.up = glm::vec3(std::cos(t) * std::sin(a), std::sin(t) * std::sin(a), std::cos(a));
    // An overflowing length (a radius of 1e20) counts as non-finite too.
    targets.finite = std::isfinite(length) && finite(targets.position) && finite(targets.direction) &&
                     finite(targets.up);
    return targets;
}

glm::vec2 groundFrameMove(glm::vec2 aim, float theta, float dx, float dy) {
    // At theta -90, b is 0 and the move is (dx, -dy): the camera sits on the -y side, so a
    // positive dy goes towards it.
    const float b = (theta + 90.0f) * kRadiansPerDegree;
    return aim + glm::vec2(std::cos(b) * dx + std::sin(b) * dy, std::sin(b) * dx - std::cos(b) * dy);
}

glm::vec2 clampAim(glm::vec2 aim, glm::vec2 maxCoord, glm::vec2 previous) {
    glm::vec2 out;
    for (int i = 0; i < 2; ++i) {
        const float v = aim[i];
        // NaN fails both comparisons and would pass through as v, hence the separate test;
        // infinities end at 0 or maxCoord.
        out[i] = std::isnan(v) ? previous[i] : v < 0.0f ? 0.0f : v > maxCoord[i] ? maxCoord[i] : v;
    }
    return out;
}

HeightmapCamera::HeightmapCamera(const std::shared_ptr<Heightmap>& heightmap) : heightmap(heightmap) {
    if (!heightmap) throw std::invalid_argument("Invalid Heightmap object");
    aim2DPosition = heightmap->getMaxCoord() * 0.5f;
}

glm::vec2 HeightmapCamera::clamped(glm::vec2 aim) const {
    // A NaN left from before never survives: its fallback is the grid's edge.
    const glm::vec2 previous = clampAim(aim2DPosition, heightmap->getMaxCoord(), glm::vec2(0.0f));
    return clampAim(aim, heightmap->getMaxCoord(), previous);
}

void HeightmapCamera::setAim2DPosition(glm::vec2 position) { aim2DPosition = clamped(position); }

void HeightmapCamera::translateInCameraCoordinates(float dx, float dy) {
    aim2DPosition = clamped(groundFrameMove(aim2DPosition, theta, dx, dy));
}

std::shared_ptr<Unit> HeightmapCamera::getLockedOnUnit() const { return lockedOnUnit.lock(); }

void HeightmapCamera::update(int32_t frameTime) {
    // A unit that still lives moves the aim; the terrain may also have shrunk
    // since the aim was set.
    if (const auto unit = lockedOnUnit.lock()) aim2DPosition = clamped(unit->getPosition());
    aim2DPosition = clamped(aim2DPosition);
    if (followTerrainHeight) terrainHeight = heightmap->getHeight(aim2DPosition);
    const glm::vec3 aim(aim2DPosition, terrainHeight + additionalHeight);
    const OrbitTargets targets = orbitTargets(aim, radius, theta, phi, fovy);
    if (!targets.finite) return;  // keeps the view and matrices it has

    // Copies just the Camera part, so restoring it keeps the new aim, radius and angles.
    const Camera before = *this;
    targetPosition = targets.position;
    targetDirection = targets.direction;
    targetUpVector = targets.up;
    Camera::update(frameTime);
    if (!finite(view) || !finite(viewProjection)) static_cast<Camera&>(*this) = before;
}
