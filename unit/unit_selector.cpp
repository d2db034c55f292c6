/*
 * Keeps a list of selected units and turns it into drawable rectangles and text lines. The corners
 * that project writes during update are what picking, selecting and the gauges read until the next
 * projection, so between updates they answer for the last projected frame. update then rebuilds
 * the lists that render draws, and render itself computes nothing about units. The selection holds
 * weak pointers and does not keep units alive; its readers first drop stale entries through
 * cleanSelection, then lock what is left.
 */
#include "unit/unit_selector.h"

#include <algorithm>
#include <stdexcept>

#include <pybind11/pybind11.h>

#include "core/window.h"
#include "heightmap/heightmap.h"
#include "heightmap/heightmap_camera.h"
#include "opengl/camera.h"
#include "opengl/frame_buffer.h"
#include "opengl/rectangles.h"
#include "ui/in_game_text.h"
#include "ui/ui_manager.h"
#include "unit/unit.h"
#include "unit/unit_asset.h"
#include "unit/unit_manager.h"
#include "unit/unit_selection.h"

namespace py = pybind11;

namespace {

// The same test guards projection, picking, selecting and cleaning, so a unit that stops passing
// it leaves the selection at the next clean.
bool selectable(const Unit& u) { return !u.isDeleted() && u.canBeSelected; }

// Unit::getScreenRect with the window's size read once per query.
glm::ivec4 screenRect(const Unit& u, glm::ivec2 windowSize) {
    return UnitSimulation::screenRect(u.screenCorners[0], u.screenCorners[1], u.screenCorners[2], windowSize);
}

void enableDepthTest() { glEnable(GL_DEPTH_TEST); }

void drawRectangles(const std::vector<glm::ivec4>& list, bool filled, glm::vec4 color, glm::ivec2 viewport) {
    if (list.empty()) return;
    std::vector<glm::ivec4> rects;
    rects.reserve(list.size());
    // The batch gets clamped copies; the caller's rectangles stay as they were.
    for (const glm::ivec4& r : list) rects.push_back(UnitSelection::drawable(r));
    ColoredRectangles batch(filled, color);
    batch.setRectangles(rects, viewport);
    batch.draw();
}

}  // namespace

UnitSelector::UnitSelector(const std::shared_ptr<Window>& window, std::shared_ptr<UnitManager> unitManager)
    : Component(window), unitManager(std::move(unitManager)) {
    // The member is tested through this-> because the parameter of the same name has already been
    // moved from.
    if (!this->unitManager) throw std::invalid_argument("Invalid UnitManager object");
}

void UnitSelector::project(Camera& camera) {
    const glm::mat4& vp = camera.viewProjection;
    // VP x (MODEL x corner + position) splits into vpModel x (corner, 1) + VP x (position, 0), so
    // the matrix product is made once and each unit costs one vector more. The 0 in the fourth
    // component keeps the translation of VP from being added twice.
    const glm::mat4 vpModel = vp * unitManager->getModelMatrix(camera);
    const glm::vec3 eye = camera.currentPosition;
    const float nearPlane = unitManager->renderData.elementNearPlane;
    for (const std::shared_ptr<Unit>& u : unitManager->mergedUnits()) {
        const glm::vec3 p = u->getPosition3();
        u->screenProjected = selectable(*u) && glm::distance(eye, p) > nearPlane &&
                             UnitSelection::projectCorners(vpModel, vp * glm::vec4(p, 0.0f), u->quad.corners,
                                                           u->screenCorners);
        // A unit that fails one of the first two tests never reaches projectCorners, so its old
        // corners have to be zeroed here.
        if (!u->screenProjected)
            for (glm::vec3& c : u->screenCorners) c = glm::vec3(0.0f);
    }
}

glm::ivec2 UnitSelector::windowSize() {
    const std::shared_ptr<Window> window = unitManager->getWindow();
    // Without a window the size is zero, and screen rectangles computed from it collapse to
    // nothing.
    return window ? window->getLastKnownSize() : glm::ivec2(0);
}

InGameText& UnitSelector::textElement() {
    // Made on first need and then kept, so the search through the window's elements is not
    // repeated for later texts.
    if (inGameText) return *inGameText;
    const std::shared_ptr<Window> window = getWindow();
    std::shared_ptr<UIManager> ui;
    if (window)
        for (const auto& c : window->getAllElements())
            if ((ui = std::dynamic_pointer_cast<UIManager>(c))) break;
    if (!ui) throw std::runtime_error("No UIManager attached to the window, cannot display in-game text");
    // Taking the type object and building the argument tuple touch Python objects, which needs the
    // interpreter lock; acquiring it again on a thread that already holds it is harmless.
    py::gil_scoped_acquire gil;
    inGameText = std::dynamic_pointer_cast<InGameText>(ui->createElement(py::type::of<InGameText>(), py::args()));
    if (!inGameText) throw std::runtime_error("The UIManager made no InGameText");
    return *inGameText;
}

void UnitSelector::update(int32_t, Camera* camera) {
    // Without a camera the corners of the previous projection stay in use.
    if (camera) project(*camera);
    cleanSelection();
    // Everything shown is emptied before the early return below, otherwise a selection that has
    // just become empty would leave its last gauges and texts on the screen.
    if (inGameText) inGameText->lines.clear();
    gaugeFills.clear();
    gaugeFills.max_load_factor(1.0f);
    gaugeOutlines.clear();
    hitboxes.clear();
    if (selection.empty()) return;

    const glm::ivec2 size = UnitSelection::gaugePixels(gaugeSize);
    for (const std::weak_ptr<Unit>& entry : selection) {
        const std::shared_ptr<Unit> u = entry.lock();
        if (!u || !u->screenProjected) continue;
        const glm::ivec4 r = u->getScreenRect();
        const UnitAsset& asset = *u->asset;
        const int32_t layer = u->getCurrentTexture();
        // The sprite index is checked against the current layer before getFrame is called; out of
        // range, anchor gets a null frame and falls back to the top centre of the rectangle.
        const bool hasFrame = u->currentSprite >= 0 && u->currentSprite < asset.getSpriteCount(layer);
        const UnitAsset::Frame frame = hasFrame ? asset.getFrame(layer, u->currentSprite) : UnitAsset::Frame{};
        const glm::ivec2 a = UnitSelection::anchor(r, hasFrame ? &frame : nullptr, asset.getMaxHotspotY());
        // Text sits on the anchor's row, or under the gauge if one is shown: anchor row 50 with a
        // gauge 4 high moves it to row 54.
        int32_t textRow = a.y;
        if (u->shouldDisplayGauge) {
            const UnitSelection::Gauge g = UnitSelection::gauge(a, size, u->displayablePercentageValue);
            // Fills are grouped by colour so that render needs one batch per colour instead of one
            // per unit.
            gaugeFills[u->displayableValueColor].push_back(g.fill);
            gaugeOutlines.push_back(g.outline);
            textRow = g.textRow;
        }
        // The text element is requested only for a unit that has text, so selections without text
        // work in a window that has no UIManager.
        if (!u->displayableText.empty())
            textElement().lines.push_back({u->displayableText, glm::ivec2(a.x, textRow), glm::vec2(0.5f, 1.0f)});
        if (displayUnitSelectionHitboxes) hitboxes.push_back(r);
    }
}

void UnitSelector::render(Camera* camera) {
    if (!camera || !camera->sceneFrameBuffer) return;
    const glm::ivec2 viewport = camera->sceneFrameBuffer->size;
    // In front of everything the scene drew.
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    // The guard receives enableDepthTest only if the test was on at entry. The unary plus turns
    // the empty lambda into a plain function pointer, giving both branches one type.
    ScopedUnbind restoreDepth(depthTest ? &enableDepthTest : +[] {});
    if (displayUnitSelectionHitboxes) drawRectangles(hitboxes, false, {0, 0, 1, 1}, viewport);
    // With the depth test off, later batches cover earlier ones: fills go over the hit boxes,
    // outlines over the fills, and the dragged rectangle over all of them.
    for (const auto& [color, fills] : gaugeFills) drawRectangles(fills, true, color, viewport);
    drawRectangles(gaugeOutlines, false, {0, 0, 0, 1}, viewport);
    if (displaySelectionRectangle) {
        const UnitSelection::Bounds b = UnitSelection::normalise(selectionRectangle);
        const glm::ivec4 r(b.left, b.top, int64_t(b.right) - b.left, int64_t(b.bottom) - b.top);
        drawRectangles({r}, false, {1, 1, 1, 1}, viewport);
    }
}

std::shared_ptr<Unit> UnitSelector::getSelectableUnit(glm::ivec2 point, float maxDistance) {
    const glm::ivec2 size = windowSize();
    // Points into the manager's list, which spares a reference count change per candidate; the
    // list must stay unchanged until the result is copied at the end.
    const std::shared_ptr<Unit>* best = nullptr;
    UnitSelection::PickCandidate bestPick{0.0f, 0.0f};
    for (const std::shared_ptr<Unit>& u : unitManager->mergedUnits()) {
        if (!selectable(*u) || !u->screenProjected) continue;
        const UnitSelection::PickCandidate c{UnitSelection::distanceToRect(point, screenRect(*u, size)),
                                             u->screenCorners[0].z};
        if (!UnitSelection::withinDistance(c.distance, maxDistance)) continue;
        // Rectangles that contain the point all have distance 0, so among overlapping sprites the
        // depth decides: 0.4 replaces 0.7. bestPick is not read before a first candidate has
        // filled it.
        if (!best || UnitSelection::replaces(c, bestPick)) {
            best = &u;
            bestPick = c;
        }
    }
    return best ? *best : nullptr;
}

void UnitSelector::select(const glm::ivec4& rect, bool add, const Filter& filter) {
    // Cleared before the filter runs, so a filter that throws leaves the old selection gone when
    // add is false.
    if (!add) selection.clear();
    const std::vector<std::shared_ptr<Unit>> candidates = unitManager->filter([&](const std::shared_ptr<Unit>& u) {
        if (!selectable(*u)) return false;
        // An empty filter throws only once a selectable unit is met.
        if (!filter) throw std::bad_function_call();
        return filter(u);
    });
    // Read after the filter has run, because the filter is the script's code and may have changed
    // the selection.
    const std::vector<std::shared_ptr<Unit>> current = getSelection();
    const glm::ivec2 size = windowSize();
    for (const std::shared_ptr<Unit>& u : candidates) {
        // The filter may have deleted units or made them unselectable.
        if (!selectable(*u) || !u->screenProjected) continue;
        if (std::find(current.begin(), current.end(), u) != current.end()) continue;
        if (UnitSelection::overlaps(rect, screenRect(*u, size))) selection.push_back(u);
    }
}

void UnitSelector::select(const glm::ivec4& rect, bool add) {
    select(rect, add, [](const std::shared_ptr<Unit>&) { return true; });
}

void UnitSelector::addToSelection(const std::shared_ptr<Unit>& unit) { selection.push_back(unit); }

void UnitSelector::removeFromSelection(const std::shared_ptr<Unit>& unit) {
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [&](const std::weak_ptr<Unit>& e) {
                                       const std::shared_ptr<Unit> u = e.lock();
                                       // A null argument matches the entries that no longer lock,
                                       // and a real unit matches its own entries.
                                       return unit ? u == unit : !u;
                                   }),
                    selection.end());
}

bool UnitSelector::isSelectionEmpty() {
    cleanSelection();
    return selection.empty();
}

void UnitSelector::deleteOneInSelection() {
    cleanSelection();
    // The local pointer keeps the unit alive during the call. Its entry is not erased here; a
    // later clean removes it once the unit counts as deleted.
    if (const std::shared_ptr<Unit> u = selection.empty() ? nullptr : selection.front().lock()) u->deleteElement();
}

void UnitSelector::moveSelection(glm::vec2 position) {
    // Loops over a copy made of strong pointers, so a change to the selection during setTarget
    // would not disturb the loop.
    for (const std::shared_ptr<Unit>& u : getSelection()) u->setTarget(position);
}

void UnitSelector::goBackToSelection(HeightmapCamera& camera) {
    const std::vector<std::shared_ptr<Unit>> units = getSelection();
    // Also keeps the mean below from dividing by zero. A unit listed twice weighs twice in that
    // mean.
    if (units.empty()) return;
    glm::vec2 sum(0.0f);
    for (const std::shared_ptr<Unit>& u : units) sum += glm::vec2(u->getPosition3());
    const glm::vec2 mean = sum / float(units.size());
    // The highest vertex index on each axis: with 101 x 51 vertices a mean of (120, 30) becomes
    // (100, 30).
    const glm::vec2 last = glm::vec2(camera.getHeightmap()->getNbVertices() - 1);
    camera.setAim2DPosition(glm::clamp(mean, glm::vec2(0.0f), last));
}

std::vector<std::shared_ptr<Unit>> UnitSelector::getSelection() {
    cleanSelection();
    std::vector<std::shared_ptr<Unit>> out;
    out.reserve(selection.size());
    for (const std::weak_ptr<Unit>& e : selection)
        if (std::shared_ptr<Unit> u = e.lock()) out.push_back(std::move(u));
    return out;
}

void UnitSelector::cleanSelection() {
    // remove_if keeps the order of the remaining entries, which deleteOneInSelection relies on to
    // find the first selected unit.
    selection.erase(std::remove_if(selection.begin(), selection.end(),
                                   [](const std::weak_ptr<Unit>& e) {
                                       const std::shared_ptr<Unit> u = e.lock();
                                       return !u || !selectable(*u);
                                   }),
                    selection.end());
}
