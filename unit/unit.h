#pragma once
// A sprite figure on the terrain: an element of a UnitManager with a sprite of
// its asset, a speed and a direction or a target to move towards, an
// animation, and the delegates scripts hear it through. Units are targets
// themselves, so a unit can follow another.
//
// What the simulation step reads and writes (position, speed, direction, the
// fixed target point, the animation clock) lives in the manager's pool (see
// unit_simulation.h); the unit reaches it through its slot. The pool is
// shared, so a unit outlives its manager with its last state.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <pybind11/pytypes.h>

#include "core/managed_element.h"
#include "unit/unit_simulation.h"
#include "utils/delegate.h"

class AnimatedUnitAsset;
class UnitAsset;
class UnitManager;
namespace pybind11 {
class module_;
}

// What a unit moves towards. Owners hold it by shared ownership.
class TargetInterface {
public:
    virtual glm::vec2 getVelocity() = 0;  // terrain units per second
    virtual glm::vec2 getPosition() = 0;
    virtual bool isValid() = 0;

protected:
    ~TargetInterface() = default;
};

class StaticTarget : public TargetInterface {
public:
    explicit StaticTarget(glm::vec2 position) : position(position) {}
    virtual ~StaticTarget() = default;
    glm::vec2 getVelocity() override { return glm::vec2(0.0f); }
    glm::vec2 getPosition() override { return position; }
    bool isValid() override { return true; }

    glm::vec2 position;
};

class Unit : public ManagedElement, public TargetInterface, public std::enable_shared_from_this<Unit> {
public:
    // The vertex data of the sprite quad; corners 0 top-right, 1 top-left,
    // 2 bottom-left, 3 bottom-right.
    struct Quad {
        glm::vec3 corners[4];         // offset from the position: x 0, y right, z up
        glm::vec3 worldPositions[4];  // the unit's position
        glm::vec2 uvs[4];
        float layers[4];              // texture-array layer
        glm::vec3 normals[4];         // terrain normal, written by the renderer
    };
    static_assert(sizeof(Quad) == 48 * sizeof(float), "the renderer copies quads as 48 floats");

    // Throws std::invalid_argument for a missing manager or asset, an asset
    // that is not loaded or one whose first layer has no frame.
    Unit(std::shared_ptr<UnitManager> manager, std::shared_ptr<UnitAsset> asset, glm::vec2 position);
    ~Unit() override;

    // Also releases the end callable, the delegates' callables and its own
    // target, so that units following each other do not keep each other.
    void deleteElement() override;

    glm::vec2 getVelocity() override;
    glm::vec2 getPosition() override;
    bool isValid() override { return !deleted; }

    void setPosition(glm::vec2 position);
    virtual void setDirection(const glm::vec2& direction);
    glm::vec2 getDirection() const { return state().direction; }
    // Moves towards a fixed point and stops there.
    virtual void setTarget(const glm::vec2& position);
    // Follows another unit without stopping; none clears the target.
    void setTarget(std::shared_ptr<Unit> other);
    // Throws std::runtime_error "No valid target" without a target.
    glm::vec2 getTargetPosition();
    bool hasReachedTarget();
    void stopMoving();

    // Throws std::runtime_error without an animated asset and
    // std::out_of_range for an animation that is not loaded.
    void startAnimation(int32_t index, float speed = 1.0f, pybind11::object callback = pybind11::object());
    bool isAnimationLoaded(int32_t index) const;

    void setCurrentSprite(int32_t sprite);
    int32_t getCurrentSprite() const { return currentSprite; }
    void setCurrentTexture(int32_t layer);
    int32_t getCurrentTexture() const;
    int32_t getNumSprites() const;
    int32_t getNumTextures() const;
    void setSizeFactor(float factor);
    float getSizeFactor() const { return sizeFactor; }
    void setType(int32_t type);
    int32_t getType() const { return type; }
    void setLineOfSight(float radius) { lineOfSight = radius; }
    // The manager's visible units for this unit's position, type and line of
    // sight; std::runtime_error once the manager is gone.
    std::vector<std::shared_ptr<Unit>> getVisibleUnits();
    float getLineOfSight() const { return lineOfSight; }
    void setOrientation(float degrees);
    float getOrientation() const { return orientation; }
    void setSpeed(float speed) { state().speed = speed; }
    float getSpeed() const { return state().speed; }

    // Pixel rectangle of the sprite as last projected (x, y, w, h; y from
    // the top of the window).
    glm::ivec4 getScreenRect();
    std::shared_ptr<UnitAsset> getAsset() const { return asset; }
    // Refreshes the quad's uvs and corners from the current layer and sprite.
    void updateSprite();
    // The quad with its world positions and layers brought up to date.
    const Quad& getQuad();

    glm::vec3 getPosition3() const { return state().position; }
    UnitSimulation::State& state() { return pool->states[slot]; }
    const UnitSimulation::State& state() const { return pool->states[slot]; }

    static void pythonBind(pybind11::module_& m);

    std::shared_ptr<UnitAsset> asset;
    float sizeFactor = 1.0f;
    int32_t type = -1;
    float lineOfSight = 0.0f;
    bool canBeSelected = false;
    float displayablePercentageValue = 0.0f;
    glm::vec4 displayableValueColor{0.0f};
    bool shouldDisplayGauge = true;
    std::string displayableText;
    std::shared_ptr<TargetInterface> target;
    pybind11::object animationEndCallback;
    float lastCameraYaw = 0.0f;
    float orientation = 0.0f;
    std::shared_ptr<AnimatedUnitAsset> animatedAsset;
    int32_t currentAnimationOrientation = -1;
    Delegate onTargetOrDirectionSet;
    Delegate onStoppedMoving;
    Delegate onTeleported;
    Quad quad{};
    glm::vec3 screenCorners[4]{};
    // Whether the last selector frame projected the unit onto the screen.
    bool screenProjected = false;
    int32_t currentSprite = 0;

    // The manager's pool and this unit's record in it (the manager renumbers
    // slots when it reorders the pool).
    std::shared_ptr<UnitSimulation::Pool> pool;
    uint32_t slot = 0;

private:
    std::shared_ptr<UnitManager> getUnitManager() const;
    // Direction towards a point, or (0, 0) on it.
    void aimAt(glm::vec2 point);
    void broadcastIfAtRest();
};
