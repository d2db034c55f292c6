/*
 * Creates and removes units, keeps the pool of their states in list order, and runs the simulation
 * step over that pool. Creating or removing a unit only sets flags; syncPool acts on them at the
 * start of the next step, so that slot order matches list order before any slot is walked.
 * ManagerHost is the step's way back from a slot to its unit object, for targets, callbacks and
 * timing. The visibility grids are rebuilt after the step, and also when a new unit's type or line
 * of sight requires it.
 */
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

// The units' objects as the step reaches them. The unit being handled is held
// while Python runs, so a callback may delete it.
class ManagerHost final : public StepHost {
public:
    explicit ManagerHost(UnitManager& manager) : manager(manager), pool(*manager.pool) {}

    // False means that the slot has no living unit. A living unit without a target returns true
    // with valid false, and position and velocity are then left as they were.
    bool followed(size_t slot, bool& valid, glm::vec2& position, glm::vec2& velocity) override {
        Unit* unit = hold(slot);
        if (!unit) return false;
        TargetInterface* t = unit->target.get();
        valid = t && t->isValid();
        if (t) position = t->getPosition(), velocity = t->getVelocity();
        return true;
    }
    bool stop(size_t slot) override {
        Unit* unit = hold(slot);
        if (unit) unit->stopMoving();
        return unit != nullptr;
    }
    void dropTarget(size_t slot) override {
        // The move empties unit->target before the released pointer gives up its share, so code
        // run by the target's destruction finds the unit already without one.
        if (Unit* unit = hold(slot)) std::shared_ptr<TargetInterface> released = std::move(unit->target);
    }
    bool teleported(size_t slot, glm::vec2 beforeWrap) override {
        Unit* unit = hold(slot);
        // The argument tuple is built only when someone listens. The callbacks get one argument,
        // the position before the wrap.
        if (unit && !unit->onTeleported.callbacks.empty())
            unit->onTeleported.broadcast(py::reinterpret_steal<py::args>(py::make_tuple(beforeWrap).release()));
        return unit != nullptr;
    }
    bool animationEnded(size_t slot) override {
        Unit* unit = hold(slot);
        if (!unit) return false;
        // The local copy holds a reference to the callable, so a callback that replaces
        // animationEndCallback does not free itself while running.
        if (const py::object callback = unit->animationEndCallback) ut::callWithoutArguments(callback);
        return true;
    }
    // Requires s.animation to be set. False means there is nothing to advance: the layer does not
    // exist, it has no steps, or frameDuration gives no usable duration.
    bool timing(const State& s, AnimationTiming& t) override {
        const AnimatedUnitAsset& asset = *s.animation;
        const int32_t layer = saturatingCast<int32_t>(double(s.layer));
        if (layer < 0 || layer >= asset.getLayerCount()) return false;
        t.frames = asset.getNbSteps(layer);
        t.replayDelay = asset.getReplayDelay(layer);
        return t.frames > 0 && frameDuration(asset.getFrameDurationMs(layer), s.animationSpeed, t.frameMs);
    }
    Terrain terrain() override {
        terrainOwner = manager.heightmap;  // keeps the view's arrays alive
        return manager.terrainView();
    }
    bool wrap() override { return manager.unitsCanWrapAroundWorld; }

private:
    // The unit of a slot, held until another slot is asked for; none once it
    // is being destroyed.
    Unit* hold(size_t slot) {
        // Successive calls for one slot reuse the held pointer. Asking for another slot drops it,
        // so a raw Unit pointer from hold is good only until then.
        if (slot != heldSlot || !held) {
            Unit* owner = pool.owners[slot];
            held = owner ? owner->weak_from_this().lock() : nullptr;
            heldSlot = slot;
        }
        return held.get();
    }

    UnitManager& manager;
    Pool& pool;
    std::shared_ptr<Heightmap> terrainOwner;
    std::shared_ptr<Unit> held;
    size_t heldSlot = 0;
};

}  // namespace

UnitManager::UnitManager(const std::shared_ptr<Window>& window, std::shared_ptr<Heightmap> terrain)
    : Component(window), heightmap(std::move(terrain)) {
    if (!heightmap) throw std::invalid_argument("Invalid Heightmap object");
    ScopedUnbind unbind(&Program::unbind);
    renderData.program.bind();
    // glUniform1f writes to the bound program, hence the bind above. The value stays with the
    // program, so drawing need not set it again.
    glUniform1f(glGetUniformLocation(renderData.program.id, "elementNearPlane"), renderData.elementNearPlane);
}

UnitManager::~UnitManager() = default;

std::shared_ptr<Unit> UnitManager::createElement(py::object cls, py::args args) {
    return createUnit(std::move(cls), -1, std::move(args));
}

std::shared_ptr<Unit> UnitManager::createElementAt(py::object cls, int32_t position, py::args args) {
    auto unit = createUnit(std::move(cls), position, std::move(args));
    if (position >= 0) orderChanged = true;
    return unit;
}

std::shared_ptr<Unit> UnitManager::createUnit(py::object cls, int32_t position, py::args args) {
    PyObject* first = PySequence_GetItem(args.ptr(), 0);  // IndexError without one
    if (!first) throw py::error_already_set();
    const auto asset = py::reinterpret_steal<py::object>(first).cast<std::shared_ptr<UnitAsset>>();
    if (!asset) throw std::invalid_argument("Invalid UnitAsset object");
    // Loading comes before the unit is made, so a load that throws leaves no unit behind.
    if (!asset->isLoaded()) asset->load();
    auto unit = Manager<Unit>::createElement(std::move(cls), std::move(args));
    unit->requestedPosition = position;
    listChanged = true;
    if (visibility.needsRebuildFor(unit->type, unit->lineOfSight)) {
        updateVisibilityGrids();  // merges the pending unit at its requested place
    } else {
        addToVisibilityGrids(unit);
    }
    return unit;
}

void UnitManager::removeElement(int64_t index, bool pending, const ManagedElement* element) {
    // A removal can leave a gap anywhere in the list, so the in-place shortcut of syncPool is
    // ruled out as well.
    listChanged = orderChanged = true;
    Manager<Unit>::removeElement(index, pending, element);
}

float UnitManager::getDefaultLineOfSight(int32_t type) const {
    const auto* entry = visibility.find(type);
    return entry ? entry->defaultLineOfSight : 0.0f;
}

void UnitManager::setVisibleTypes(int32_t type, const std::vector<int32_t>& types, float lineOfSight) {
    visibility.setVisibleTypes(type, types, lineOfSight);
    updateVisibilityGrids();
}

std::vector<int32_t> UnitManager::getVisibleTypes(int32_t type) const {
    const auto* entry = visibility.find(type);
    return entry ? entry->visibleTypes : std::vector<int32_t>();
}

std::vector<std::shared_ptr<Unit>> UnitManager::getVisibleUnits(glm::vec2 position, int32_t type, float radius) const {
    const auto* entry = visibility.find(type);
    // Unlike getVisibleTypes, which answers an unknown type with an empty list, this treats it as
    // an error.
    if (!entry) throw std::out_of_range("No visible types set for type " + std::to_string(type));
    if (!heightmap) throw std::runtime_error("The UnitManager has no Heightmap");
    std::vector<std::shared_ptr<Unit>> found;
    visibility.query(*entry, position, radius, heightmap->getMaxCoord(),
                     [](const std::shared_ptr<Unit>& u) { return glm::vec2(u->state().position); }, found);
    return found;
}

void UnitManager::updateVisibilityGrids() {
    visibility.rebuild(
        getAllElements(), [](const std::shared_ptr<Unit>& u) { return u->type; },
        [](const std::shared_ptr<Unit>& u) { return u->lineOfSight; },
        [](const std::shared_ptr<Unit>& u) { return glm::vec2(u->state().position); });
}

void UnitManager::addToVisibilityGrids(const std::shared_ptr<Unit>& unit) {
    visibility.insert(unit, unit->type, glm::vec2(unit->state().position));
}

// Renumbers slots, so a State reference or slot number taken before this call must not be used
// after it.
void UnitManager::syncPool() {
    applyPendingChanges();
    // Units released outside the list set no flag here, so the released count is checked too;
    // their slots still have to be squeezed out.
    if (!listChanged && pool->released == 0) return;
    Pool& p = *pool;
    // Units appended in creation order already sit in their places.
    bool inPlace = !orderChanged && p.released == 0 && p.listed <= elements.size();
    // Checks only the units added since the last sync. With 3 listed before and 5 now, the new
    // ones must own slots 3 and 4; a living unit outside the list in slot 3 would push them back
    // and force a rebuild.
    for (size_t i = p.listed; inPlace && i < elements.size(); ++i) inPlace = elements[i]->slot == i;
    if (!inPlace) {
        Pool next;
        // Both reserves come before the first slot is renumbered, so an allocation failing here
        // leaves units and pool in agreement.
        next.states.reserve(p.states.size() - p.released);
        next.owners.reserve(p.states.size() - p.released);
        for (const auto& unit : elements) {
            const uint32_t from = unit->slot;
            unit->slot = static_cast<uint32_t>(next.states.size());
            next.states.push_back(p.states[from]);
            next.owners.push_back(unit.get());
            // Marks the slot as moved, so the second loop does not copy it again. Example: A, B, C
            // in slots 0, 1, 2 with B off the list but alive become A 0, C 1, B 2.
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
        // Only the arrays are exchanged. The Pool object itself stays, because the units share it.
        p.states.swap(next.states);
        p.owners.swap(next.owners);
        p.released = 0;
    }
    p.listed = elements.size();
    listChanged = orderChanged = false;
}

// The result borrows pointers into the heightmap, so the caller must keep that object alive while
// using it, as ManagerHost does.
Terrain UnitManager::terrainView() const {
    Terrain t;
    if (!heightmap) return t;
    t.exists = true;
    t.nbVertices = heightmap->nbVertices;
    t.navigation = &heightmap->navigation;
    // heights is set only when the array covers the whole vertex grid, so a reader indexing by
    // vertex stays inside it. The product is taken in 64 bits to avoid overflow.
    if (heightmap->heights.size() >= size_t(int64_t(t.nbVertices.x) * t.nbVertices.y)) t.heights = heightmap->heights.data();
    return t;
}

void UnitManager::updateSimulation(int32_t ms) {
    syncPool();
    ManagerHost host(*this);
    UnitSimulation::step(*pool, host, ms);
    // Positions have changed, and callbacks may have added or removed units, so the grids are
    // rebuilt last.
    updateVisibilityGrids();
}
