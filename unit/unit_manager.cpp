#include "unit/unit_manager.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/window.h"
#include "heightmap/heightmap.h"
#include "module/vector_caster.h"
#include "opengl/gl_context.h"
#include "unit/saturate.h"
#include "unit/unit_asset.h"

namespace py = pybind11;
using namespace UnitSimulation;

namespace {

// The animation timing of the last (asset, layer, speed) seen: neighbouring
// units mostly share it. Forgotten after every Python call, which may change
// the asset.
class TimingCache {
public:
    // False when the unit's clock cannot advance: no such layer, no frame per
    // orientation, or a speed that gives no frame duration.
    bool get(const State& s, AnimationTiming& timing) {
        const int32_t layer = saturatingCast<int32_t>(double(s.layer));
        if (!(s.animation == asset && layer == this->layer && s.animationSpeed == speed)) {
            asset = s.animation;
            this->layer = layer;
            speed = s.animationSpeed;
            usable = compute();
        }
        timing = this->timing;
        return usable;
    }
    void forget() { asset = nullptr; }

private:
    bool compute() {
        if (layer < 0 || layer >= asset->getLayerCount()) return false;
        timing.frames = asset->getNbSteps(layer);
        timing.replayDelay = asset->getReplayDelay(layer);
        return timing.frames > 0 && frameDuration(asset->getFrameDurationMs(layer), speed, timing.frameMs);
    }

    const AnimatedUnitAsset* asset = nullptr;
    int32_t layer = 0;
    float speed = 0.0f;
    bool usable = false;
    AnimationTiming timing;
};

}  // namespace

UnitManager::UnitManager(const std::shared_ptr<Window>& window, std::shared_ptr<Heightmap> terrain)
    : Component(window), heightmap(std::move(terrain)) {
    if (!heightmap) throw std::invalid_argument("Invalid Heightmap object");
    ScopedUnbind unbind(&Program::unbind);
    renderData.program.bind();
    glUniform1f(glGetUniformLocation(renderData.program.id, "elementNearPlane"), renderData.elementNearPlane);
}

UnitManager::~UnitManager() = default;

std::shared_ptr<Unit> UnitManager::createElement(py::object cls, py::args args) {
    PyObject* first = PySequence_GetItem(args.ptr(), 0);  // IndexError without one
    if (!first) throw py::error_already_set();
    const auto asset = py::reinterpret_steal<py::object>(first).cast<std::shared_ptr<UnitAsset>>();
    if (!asset) throw std::invalid_argument("Invalid UnitAsset object");
    if (!asset->isLoaded()) asset->load();
    auto unit = Manager<Unit>::createElement(std::move(cls), std::move(args));
    listChanged = true;
    enterVisibilityGrids(unit);
    return unit;
}

std::shared_ptr<Unit> UnitManager::createElementAt(py::object cls, int32_t position, py::args args) {
    auto unit = Manager<Unit>::createElementAt(std::move(cls), position, std::move(args));
    if (position >= 0) orderChanged = true;
    return unit;
}

void UnitManager::removeElement(int64_t index, bool pending, const ManagedElement* element) {
    listChanged = orderChanged = true;
    Manager<Unit>::removeElement(index, pending, element);
}

float UnitManager::getDefaultLineOfSight(int32_t) const { return 0.0f; }

void UnitManager::syncPool() {
    applyPendingChanges();
    if (!listChanged && pool->released == 0) return;
    Pool& p = *pool;
    // Units appended in creation order already sit in their places.
    bool inPlace = !orderChanged && p.released == 0 && p.listed <= elements.size();
    for (size_t i = p.listed; inPlace && i < elements.size(); ++i) inPlace = elements[i]->slot == i;
    if (!inPlace) {
        Pool next;
        next.states.reserve(p.states.size() - p.released);
        next.owners.reserve(p.states.size() - p.released);
        for (const auto& unit : elements) {
            const uint32_t from = unit->slot;
            unit->slot = static_cast<uint32_t>(next.states.size());
            next.states.push_back(p.states[from]);
            next.owners.push_back(unit.get());
            p.owners[from] = nullptr;
        }
        // Then the units outside the list that are still alive.
        for (size_t from = 0; from < p.owners.size(); ++from) {
            Unit* unit = p.owners[from];
            if (!unit) continue;
            unit->slot = static_cast<uint32_t>(next.states.size());
            next.states.push_back(p.states[from]);
            next.owners.push_back(unit);
        }
        p.states.swap(next.states);
        p.owners.swap(next.owners);
        p.released = 0;
    }
    p.listed = elements.size();
    listChanged = orderChanged = false;
}

Terrain UnitManager::terrainView() const {
    Terrain t;
    if (!heightmap) return t;
    t.exists = true;
    t.nbVertices = heightmap->nbVertices;
    t.navigation = &heightmap->navigation;
    if (heightmap->heights.size() >= size_t(int64_t(t.nbVertices.x) * t.nbVertices.y)) t.heights = heightmap->heights.data();
    return t;
}

void UnitManager::updateSimulation(int32_t ms) {
    syncPool();
    const float dt = static_cast<float>(ms) / 1000.0f;
    std::shared_ptr<Heightmap> terrainOwner = heightmap;  // kept for the pointers of the view
    Terrain terrain = terrainView();
    TimingCache timings;
    // After a Python call: the terrain, the pool's storage and the assets may
    // have changed.
    const auto refresh = [&] {
        terrainOwner = heightmap;
        terrain = terrainView();
        timings.forget();
    };
    Pool& p = *pool;
    const size_t n = p.listed;
    for (size_t i = 0; i < n; ++i) {
        Unit* owner = p.owners[i];
        if (!owner) continue;
        // The unit object, held while Python runs; none once it is being destroyed.
        std::shared_ptr<Unit> unit;
        const auto hold = [&] {
            if (!unit) unit = owner->weak_from_this().lock();
            return unit != nullptr;
        };
        float moveSpeed = p.states[i].speed;

        if (p.states[i].target != TargetKind::None) {
            bool valid = true;
            glm::vec2 position = p.states[i].targetPoint, velocity(0.0f);
            if (p.states[i].target == TargetKind::Unit) {
                if (!hold()) continue;
                TargetInterface* t = unit->target.get();
                valid = t && t->isValid();
                if (t) position = t->getPosition(), velocity = t->getVelocity();
            }
            const TargetAction action = followTarget(p.states[i], valid, position, velocity, moveSpeed);
            if (action != TargetAction::None) {
                if (!hold()) continue;
                unit->stopMoving();
                refresh();
                p.states[i].stopOnReachTarget = false;
                if (action == TargetAction::StopAndDrop) {
                    p.states[i].target = TargetKind::None;
                    std::shared_ptr<TargetInterface> released = std::move(unit->target);
                }
            }
        }

        const MoveResult moved = move(p.states[i], moveSpeed, dt, terrain, unitsCanWrapAroundWorld);
        if (moved.refused || moved.wrapped) {
            if (!hold()) continue;
            if (moved.refused) unit->stopMoving();
            if (moved.wrapped && !unit->onTeleported.callbacks.empty())
                unit->onTeleported.broadcast(py::reinterpret_steal<py::args>(py::make_tuple(moved.beforeWrap).release()));
            refresh();
        }

        State& s = p.states[i];
        AnimationTiming timing;
        if (!s.animation || s.animationSpeed == 0.0f || s.animPaused || !timings.get(s, timing)) continue;
        if (advanceAnimation(s, timing, ms) == AnimationStep::Ended) {
            if (owner->animationEndCallback) {
                if (!hold()) continue;
                const py::object callback = unit->animationEndCallback;
                ut::callWithoutArguments(callback);
                refresh();
            }
            // A callable that started an animation has set the clock itself.
            if (p.states[i].currentFrameTimeMs != 0) replayAnimation(p.states[i], timing);
        }
    }
    rebuildVisibilityGrids();
}
