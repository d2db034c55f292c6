#pragma once
// A camera that orbits a point of the terrain: the aim is a grid position, the
// camera sits at `radius` from it at azimuth `theta` (degrees, from +x towards
// +y) and polar angle `phi` (degrees from +z). Each update turns these into the
// camera's targets and runs the ordinary camera update.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "opengl/camera.h"

class Heightmap;
class Unit;

// Targets of an orbit around `aim`; `finite` is false when any of them is
// not a finite number (NaN or huge inputs), and the caller keeps its view.
struct OrbitTargets {
    glm::vec3 position;
    glm::vec3 direction;
    glm::vec3 up;
    bool finite;
};
// A radius of 0 (or one too small to separate the points) looks along the
// limit direction from the aim itself.
OrbitTargets orbitTargets(glm::vec3 aim, float radius, float theta, float phi, float fovy);
// The aim after a move of (dx, dy) in the ground frame of a camera at azimuth
// theta: dx to the right of the screen, dy towards the camera.
glm::vec2 groundFrameMove(glm::vec2 aim, float theta, float dx, float dy);
// Each component in [0, maxCoord]; a NaN component keeps `previous`.
glm::vec2 clampAim(glm::vec2 aim, glm::vec2 maxCoord, glm::vec2 previous);

class HeightmapCamera : public Camera {
public:
    // Throws std::invalid_argument "Invalid Heightmap object" for null.
    explicit HeightmapCamera(const std::shared_ptr<Heightmap>& heightmap);
    HeightmapCamera(const HeightmapCamera&) = default;

    void update(int32_t frameTime) override;
    void translateInCameraCoordinates(float dx, float dy);

    glm::vec2 getAim2DPosition() const { return aim2DPosition; }
    void setAim2DPosition(glm::vec2 position);
    std::shared_ptr<Unit> getLockedOnUnit() const;
    void setLockedOnUnit(const std::shared_ptr<Unit>& unit) { lockedOnUnit = unit; }
    float getRadius() const { return radius; }
    void setRadius(float r) { radius = r; }
    float getTheta() const { return theta; }
    void setTheta(float t) { theta = t; }
    float getPhi() const { return phi; }
    void setPhi(float p) { phi = p; }
    const std::shared_ptr<Heightmap>& getHeightmap() const { return heightmap; }

    glm::vec2 aim2DPosition{0.0f};
    float terrainHeight = 0.0f;
    bool followTerrainHeight = false;
    float radius = 15.0f;
    float theta = -90.0f;
    float phi = 60.0f;
    float additionalHeight = 0.0f;
    std::shared_ptr<Heightmap> heightmap;
    std::weak_ptr<Unit> lockedOnUnit;

private:
    glm::vec2 clamped(glm::vec2 aim) const;
};
