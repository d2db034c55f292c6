/*
 * Keeps a sprite figure's motion and animation clock in a pool record, reached through state(),
 * while its target object, Python callables and quad stay in the unit itself. Methods that change
 * the target write both the pointer and the kind in the record, and the two must agree.
 * updateSprite() rebuilds corners and uvs from layer, sprite and size factor; getQuad() adds
 * position and layer when asked. Replaced targets and callables are moved into locals first, which
 * fixes the moment they are let go.
 */
#include "unit/unit.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "core/window.h"
#include "heightmap/heightmap.h"
#include "opengl/texture.h"
#include "unit/saturate.h"
#include "unit/unit_asset.h"
#include "unit/unit_manager.h"

namespace py = pybind11;
using UnitSimulation::TargetKind;

namespace {

// Runs in the base initializer, ahead of the pool member's, so a null manager throws before
// manager->pool is read.
std::shared_ptr<ManagerBase> unitManagerPart(const std::shared_ptr<UnitManager>& manager) {
    if (!manager) throw std::invalid_argument("Invalid UnitManager object");
    return std::static_pointer_cast<Manager<Unit>>(manager);
}

// The asset a unit can show: loaded, with a first layer to take its start
// sprite from.
const std::shared_ptr<UnitAsset>& checkedAsset(const std::shared_ptr<UnitAsset>& asset) {
    if (!asset) throw std::invalid_argument("Invalid UnitAsset object");
    if (!asset->isLoaded())
        throw std::invalid_argument("The unit asset is not loaded: load it first, or create the unit through "
                                    "UnitManager.create, which loads it");
    // The constructor takes rand() modulo this count, so 0 must not get past here. A layer with an
    // empty frame list counts as 1 and passes.
    if (asset->getSpriteCount(0) < 1) throw std::invalid_argument("The unit asset has no frame in its first layer");
    return asset;
}

}  // namespace

Unit::Unit(std::shared_ptr<UnitManager> manager, std::shared_ptr<UnitAsset> unitAsset, glm::vec2 position)
    : ManagedElement(unitManagerPart(manager)), asset(checkedAsset(unitAsset)), pool(manager->pool) {
    slot = pool->add(this);
    // A constructor that throws gets no destructor call, so the slot just taken has to be given
    // back in the handler below.
    try {
        sizeFactor = manager->baseUnitSizeFactor;
        orientation = static_cast<float>(std::rand()) / 2147483648.0f * 360.0f;
        animatedAsset = std::dynamic_pointer_cast<AnimatedUnitAsset>(asset);
        // The record holds a bare pointer, kept valid by the unit's own animatedAsset; it is null
        // for an asset of another type.
        state().animation = animatedAsset.get();
        setPosition(position);
        currentSprite = std::rand() % asset->getSpriteCount(0);
        updateSprite();
        if (animatedAsset) {
            canBeSelected = true;
            startAnimation(0, 1.0f, py::object());
        }
    } catch (...) {
        pool->release(slot);
        throw;
    }
}

Unit::~Unit() { pool->release(slot); }

void Unit::deleteElement() {
    if (!deleted) {
        // Held in a local so that the Python object is let go at the end of the block, once the
        // flag, the delegates and the target are already cleared.
        py::object callback = std::move(animationEndCallback);
        state().hasEndCallback = false;
        onTargetOrDirectionSet.disable();
        onStoppedMoving.disable();
        onTeleported.disable();
        // A deleted unit is stepped no more, so its target would never go:
        // two units following each other would keep each other alive.
        std::shared_ptr<TargetInterface> released = std::move(target);
        state().target = TargetKind::None;
    }
    ManagedElement::deleteElement();
}

std::shared_ptr<UnitManager> Unit::getUnitManager() const {
    return std::dynamic_pointer_cast<UnitManager>(manager.lock());
}

glm::vec2 Unit::getVelocity() { return state().speed * state().direction; }

glm::vec2 Unit::getPosition() { return glm::vec2(state().position); }

void Unit::setPosition(glm::vec2 p) {
    const auto m = getUnitManager();
    // The height is sampled at this moment, with 0 when the manager is gone or has no heightmap.
    // Direction and target are left as they were.
    const float z = m && m->heightmap ? m->heightmap->getHeight(p) : 0.0f;
    state().position = glm::vec3(p, z);
}

void Unit::aimAt(glm::vec2 point) { state().direction = UnitSimulation::normalizedOrZero(point - getPosition()); }

void Unit::broadcastIfAtRest() {
    if (state().speed == 0.0f && !onTargetOrDirectionSet.callbacks.empty()) onTargetOrDirectionSet.broadcast(py::args());
}

void Unit::setDirection(const glm::vec2& d) {
    state().direction = UnitSimulation::normalizedOrZero(d);
    state().stopOnReachTarget = false;
    // Kind and pointer are cleared before the broadcast, so a callback finds the unit in its new
    // state.
    state().target = TargetKind::None;
    { std::shared_ptr<TargetInterface> released = std::move(target); }
    broadcastIfAtRest();
}

void Unit::setTarget(const glm::vec2& p) {
    { std::shared_ptr<TargetInterface> released = std::exchange(target, std::make_shared<StaticTarget>(p)); }
    state().target = TargetKind::Point;
    state().targetPoint = p;
    state().stopOnReachTarget = true;
    aimAt(p);
    broadcastIfAtRest();
}

void Unit::setTarget(std::shared_ptr<Unit> other) {
    // Both values are taken first because the exchange below moves `other` away and leaves it
    // null. A null argument clears the target but keeps the last direction.
    const bool any = other != nullptr;
    const glm::vec2 p = any ? other->getPosition() : glm::vec2(0.0f);
    { std::shared_ptr<TargetInterface> released = std::exchange(target, std::move(other)); }
    state().target = any ? TargetKind::Unit : TargetKind::None;
    state().stopOnReachTarget = false;
    if (any) aimAt(p);
    broadcastIfAtRest();
}

glm::vec2 Unit::getTargetPosition() {
    if (!target) throw std::runtime_error("No valid target");
    return target->getPosition();
}

bool Unit::hasReachedTarget() {
    return target && UnitSimulation::withinRadius(getPosition(), target->getPosition(), state().targetAcceptanceRadius);
}

void Unit::stopMoving() {
    state().speed = 0.0f;
    if (!onStoppedMoving.callbacks.empty()) onStoppedMoving.broadcast(py::args());
}

bool Unit::isAnimationLoaded(int32_t index) const {
    return index >= 0 && animatedAsset && animatedAsset->textureExists(index) &&
           static_cast<size_t>(index) < animatedAsset->assetPaths.size();
}

void Unit::startAnimation(int32_t index, float speed, py::object callback) {
    if (deleted) return;
    if (!animatedAsset) throw std::runtime_error("No animation asset has been specified");
    if (!isAnimationLoaded(index)) throw std::out_of_range("Trying to start an animation whose asset hasn't been loaded");
    UnitSimulation::State& s = state();
    // Written first because updateSprite() below reads the layer back from the record.
    s.layer = static_cast<float>(index);
    const int32_t n = animatedAsset->getDirectionCount();
    // With 40 frames in 8 directions a block has 5 sprites, so block 3 starts at sprite 15.
    currentSprite = animatedAsset->getFrameCount(index) / n * UnitSimulation::directionBlock(orientation, n);
    updateSprite();
    s.currentAnimFrame = 0;
    s.currentFrameTimeMs = 0;
    s.animPaused = false;
    s.animationSpeed = speed;
    // True when an object is held, whatever its truth value, and false for the default empty one.
    // It has to be read before the move below empties the argument.
    s.hasEndCallback = static_cast<bool>(callback);
    // The running callable (when this is called from it) is held by its caller.
    py::object released = std::exchange(animationEndCallback, std::move(callback));
}

void Unit::setCurrentSprite(int32_t sprite) {
    currentSprite = sprite;
    updateSprite();
}

void Unit::setCurrentTexture(int32_t layer) { state().layer = static_cast<float>(layer); }

int32_t Unit::getCurrentTexture() const { return saturatingCast<int32_t>(double(state().layer)); }

// Gives 0 for a layer with an empty frame list, although updateSprite() still shows the whole
// image as sprite 0 there.
int32_t Unit::getNumSprites() const { return asset->getFrameCount(getCurrentTexture()); }

int32_t Unit::getNumTextures() const {
    const auto& array = asset->getTextureArray();
    return array ? array->layers : 0;
}

void Unit::setSizeFactor(float factor) {
    sizeFactor = factor;
    updateSprite();
}

void Unit::setType(int32_t t) {
    type = t;
    const auto m = getUnitManager();
    // Overwrites a radius given through setLineOfSight(), so a custom one has to be set after the
    // type.
    lineOfSight = m ? m->getDefaultLineOfSight(t) : 0.0f;
}

std::vector<std::shared_ptr<Unit>> Unit::getVisibleUnits() {
    const auto m = getUnitManager();
    if (!m) throw std::runtime_error("This unit is not managed by a UnitManager, can't get visible units");
    return m->getVisibleUnits(glm::vec2(state().position), type, lineOfSight);
}

void Unit::setOrientation(float degrees) { orientation = UnitSimulation::wrapOrientation(degrees); }

glm::ivec4 Unit::getScreenRect() {
    const auto window = getWindow();
    const glm::ivec2 size = window ? window->getLastKnownSize() : glm::ivec2(0);
    return UnitSimulation::screenRect(screenCorners[0], screenCorners[1], screenCorners[2], size);
}

void Unit::updateSprite() {
    const int32_t layer = getCurrentTexture();
    // What names no sprite gets an empty quad.
    if (currentSprite < 0 || currentSprite >= asset->getSpriteCount(layer)) {
        for (int i = 0; i < 4; ++i) {
            quad.corners[i] = glm::vec3(0.0f);
            quad.uvs[i] = glm::vec2(0.0f);
        }
        return;
    }
    const UnitAsset::Frame f = asset->getFrame(layer, currentSprite);
    UnitSimulation::spriteGeometry(f.w, f.h, f.hotspotX, f.hotspotY, sizeFactor,
                                   asset->getSpriteRect(layer, currentSprite), quad.corners, quad.uvs);
}

const Unit::Quad& Unit::getQuad() {
    const UnitSimulation::State& s = state();
    // Position and layer can change in the record without touching the quad, so they are copied on
    // each call. The returned reference is to the member, which the next call rewrites.
    for (int i = 0; i < 4; ++i) {
        quad.worldPositions[i] = s.position;
        quad.layers[i] = s.layer;
    }
    return quad;
}
