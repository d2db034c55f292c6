#pragma once
// The component scripts pick and select units through. Every frame it
// projects each unit of its manager to the screen (Unit::screenCorners), and
// for the selected units prepares a gauge, a text line shown through one
// InGameText of the window's interface, and on request a hit box; its render
// hook draws them and the rectangle the script is dragging, in front of the
// scene. It never reads the mouse: scripts pass it points and rectangles.
//
// A unit that the last frame could not project (deleted, not selectable,
// too near the camera or behind it, or created since) has zero corners and
// is neither picked nor selected, and shows no gauge or text.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/hash.hpp>

#include "core/component.h"

class HeightmapCamera;
class InGameText;
class Unit;
class UnitManager;
namespace pybind11 {
class module_;
}

class UnitSelector : public Component {
public:
    using Filter = std::function<bool(std::shared_ptr<Unit>)>;

    UnitSelector(const std::shared_ptr<Window>& window, std::shared_ptr<UnitManager> unitManager);

    // Projects every unit, then rebuilds the gauges, texts and hit boxes of
    // the selection. std::runtime_error when a selected unit has a text and
    // the window has no UIManager to show it.
    void update(int32_t frameTime, Camera* camera) override;
    void render(Camera* camera) override;

    // The projected selectable unit whose screen rectangle lies nearest to the
    // point, within maxDistance (NaN: none); ties go to the unit nearer the
    // camera, then to the earlier one. Null when none qualifies.
    std::shared_ptr<Unit> getSelectableUnit(glm::ivec2 point, float maxDistance);
    // Selects the projected units the filter accepts whose rectangles overlap
    // `rect` strictly; `add` keeps the current selection (and lists no unit
    // twice). The filter runs for every selectable unit.
    void select(const glm::ivec4& rect, bool add, const Filter& filter);
    void select(const glm::ivec4& rect, bool add);
    // Appends without any test: a unit added twice is listed twice.
    void addToSelection(const std::shared_ptr<Unit>& unit);
    // Every entry of the unit; null removes the entries whose unit is gone.
    void removeFromSelection(const std::shared_ptr<Unit>& unit);
    void clearSelection() { selection.clear(); }
    bool isSelectionEmpty();
    // Deletes the first selected unit.
    void deleteOneInSelection();
    // Sends every selected unit to the point, where it stops.
    void moveSelection(glm::vec2 position);
    // Aims the camera once at the mean position of the selection, clamped to
    // the camera's terrain.
    void goBackToSelection(HeightmapCamera& camera);
    std::vector<std::shared_ptr<Unit>> getSelection();
    // Drops entries whose unit is gone, deleted or not selectable.
    void cleanSelection();

    static void pythonBind(pybind11::module_& m);

    std::shared_ptr<UnitManager> unitManager;
    std::shared_ptr<InGameText> inGameText;
    glm::ivec4 selectionRectangle{-1, -1, -1, -1};
    std::unordered_map<glm::vec4, std::vector<glm::ivec4>> gaugeFills;
    std::vector<glm::ivec4> gaugeOutlines;
    std::vector<glm::ivec4> hitboxes;
    glm::ivec2 gaugeSize{20, 4};
    bool displayUnitSelectionHitboxes = false;
    bool displaySelectionRectangle = false;
    std::vector<std::weak_ptr<Unit>> selection;

private:
    void project(Camera& camera);
    glm::ivec2 windowSize();
    InGameText& textElement();
};
