#pragma once
// The component that owns a scene's units: the manager scripts create them
// through, and the simulation step that moves them towards their targets over
// the navigable cells, wraps them around the terrain when allowed and
// advances their animations.
//
// The step walks the pool of unit records (unit_simulation.h) in the order of
// the element list; the pool is reordered to that list at the start of a step
// whenever units were created or deleted since the last one. Only units that
// broadcast, call their end callable or follow another unit are reached
// through their objects.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/manager.h"
#include "opengl/gl_object.h"
#include "opengl/program.h"
#include "unit/unit.h"
#include "unit/unit_simulation.h"
#include "unit/visibility_grid.h"

class Heightmap;
class TextureArray;
class Window;

// What the frame hook prepares and the render hook draws.
struct UnitRenderData {
    int64_t unitCount = 0;
    float elementNearPlane = 2.0f;
    // The quads of all units in five attribute blocks (unit_drawing.h).
    std::vector<float> vertexData;
    Program program{"unit.vert", "unit.frag"};
    VertexArrayObject vertexArray;
    VertexBufferObject vertexBuffer;
    IndexBufferObject indexBuffer;
    // Shared, so that a reload or the deletion of an asset's last unit
    // between update and render cannot free an array a batch draws.
    std::vector<std::shared_ptr<TextureArray>> batchTextureArrays;
    std::vector<int64_t> batchSizes;
    // Camera yaw (radians) of the last update that had one.
    float lastValidYaw = 0.0f;
    // Units the index buffer holds indices for.
    int64_t indexedUnits = 0;
    std::vector<uint32_t> indices;
};

class UnitManager : public Component, public Manager<Unit> {
public:
    // Needs a GL context; throws std::invalid_argument without a terrain.
    UnitManager(const std::shared_ptr<Window>& window, std::shared_ptr<Heightmap> heightmap);
    ~UnitManager() override;

    void updateSimulation(int32_t simulationStepTime) override;
    // Chooses every unit's sprite from its facing relative to the camera,
    // refreshes the quads, forms the batches and uploads all quads.
    void update(int32_t frameTime, Camera* camera) override;
    // Draws the batches of the last update: opaque texels, then blended ones.
    void render(Camera* camera) override;
    // The camera-facing rotation of every sprite (no translation).
    glm::mat4 getModelMatrix(const Camera& camera) const;

    // Loads the asset (args[0]) when needed, then creates the unit.
    std::shared_ptr<Unit> createElement(pybind11::object cls, pybind11::args args) override;
    std::shared_ptr<Unit> createElementAt(pybind11::object cls, int32_t position, pybind11::args args) override;
    void removeElement(int64_t index, bool pending, const ManagedElement* element) override;

    // The units with pending changes merged, walked in place: for callers
    // that run no Python (which could create or delete units) during the walk.
    const std::vector<std::shared_ptr<Unit>>& mergedUnits() {
        applyPendingChanges();
        return elements;
    }

    // Line of sight a unit of this type takes when its type is set (0 for a
    // type without visibility entry; never creates one).
    float getDefaultLineOfSight(int32_t type) const;

    // Creates or replaces what `type` sees, then rebuilds the grids.
    void setVisibleTypes(int32_t type, const std::vector<int32_t>& types, float lineOfSight);
    // A copy, or empty for a type without entry.
    std::vector<int32_t> getVisibleTypes(int32_t type) const;
    // Units of the types `type` sees within `radius` of `position`, from the
    // grids of the last rebuild. std::out_of_range for a type without entry.
    std::vector<std::shared_ptr<Unit>> getVisibleUnits(glm::vec2 position, int32_t type, float radius) const;
    void updateVisibilityGrids();
    void addToVisibilityGrids(const std::shared_ptr<Unit>& unit);
    // The terrain as the step reads it.
    UnitSimulation::Terrain terrainView() const;

    // The step treats a missing terrain (C++ only: Python cannot set one) as
    // having no navigable cell.
    std::shared_ptr<Heightmap> heightmap;
    float baseUnitSizeFactor = 1.0f;
    bool unitsCanWrapAroundWorld = false;
    UnitRenderData renderData;
    VisibilityIndex<std::shared_ptr<Unit>> visibility;

    // Shared with the units, which keep their last state after the manager.
    std::shared_ptr<UnitSimulation::Pool> pool = std::make_shared<UnitSimulation::Pool>();

protected:
    // Set when units were created or left the list since the last step.
    bool listChanged = false;
    // Set when they did so elsewhere than at the end of the list.
    bool orderChanged = false;

private:
    // One indexed draw per batch.
    void drawBatches();
    void upload();
    // Puts the listed units first in the pool, in list order.
    void syncPool();
    // The asset check, the unit and its grid entry; `position` is recorded
    // before the grids may merge the new unit into the list.
    std::shared_ptr<Unit> createUnit(pybind11::object cls, int32_t position, pybind11::args args);
};
