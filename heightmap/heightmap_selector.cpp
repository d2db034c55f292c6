/*
 * Keeps a small overlay grid lying on the terrain and passes edits made through it on to the
 * terrain. The overlay's originOffset is the shared state: setPointedPos writes it, and the copies
 * and edits derive from it which terrain vertices lie underneath. Each of them first cuts the
 * overlay to its overlap with the terrain, so it may hang over the border or lie wholly outside.
 * Writes mark the grid they change as dirty.
 */
#include "heightmap/heightmap_selector.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <SDL.h>
#include <imgui.h>

#include "core/window.h"
#include "opengl/camera.h"
#include "opengl/gl_context.h"

const Color HeightmapSelector::defaultColor(0, 0, 0, 80);

namespace {

// Runs before the overlay is built, so bad arguments create no GL object.
const std::shared_ptr<Window>& checkedArguments(const std::shared_ptr<Window>& window,
                                                const std::shared_ptr<Heightmap>& terrain, glm::ivec2 size) {
    if (!window) throw std::invalid_argument("Invalid Window object");
    if (!terrain) throw std::invalid_argument("Invalid Heightmap object");
    HeightmapMesh::checkedSizes(size);
    return window;
}

// GetIO needs a current ImGui context, so that is tested first.
bool interfaceHoldsMouse() { return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse; }

void disableBlending() { glDisable(GL_BLEND); }

}  // namespace

HeightmapSelector::HeightmapSelector(const std::shared_ptr<Window>& window, const std::shared_ptr<Heightmap>& terrain,
                                     glm::ivec2 size)
    : Component(checkedArguments(window, terrain, size)), overlay(window, size), heightmap(terrain) {
    setColor(defaultColor);
}

void HeightmapSelector::setPointedPos(glm::vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const glm::ivec2 n = overlay.getNbVertices();
    // Clamped before the cast, because converting a float outside the integer's range is
    // undefined.
    const auto cell = [](float v) { return static_cast<int64_t>(std::clamp(v, -maxCoordinate, maxCoordinate)); };
    // With 3 cells, p.x = 10.7 gives 10 - 1 = 9, so cells 9 to 11 are covered. With 4 cells it
    // gives 8, and the centre cell is the upper of the middle two.
    const int64_t x = cell(p.x) - static_cast<int64_t>((n.x - 1) * 0.5);
    const int64_t y = cell(p.y) - static_cast<int64_t>((n.y - 1) * 0.5);
    overlay.originOffset = glm::vec3(static_cast<float>(x), static_cast<float>(y), heightmap->originOffset.z + lift);
}

// Undoes the shift of setPointedPos with the same rounding, but returns the cell's whole
// coordinates: 10.7 comes back as 10.
glm::vec2 HeightmapSelector::getPointedPos() const {
    const glm::ivec2 n = overlay.getNbVertices();
    const glm::i64vec2 o = origin();
    return {static_cast<float>(o.x + (n.x - 1) / 2), static_cast<float>(o.y + (n.y - 1) / 2)};
}

// Overlay vertices beyond the terrain keep the heights they had.
void HeightmapSelector::copyTerrainHeights() {
    const std::vector<float>& terrain = heightmap->getHeights();
    const glm::ivec2 t = heightmap->getNbVertices(), n = overlay.getNbVertices();
    const glm::i64vec2 o = origin();
    // Only the overlap with the terrain is visited.
    const int64_t i0 = std::clamp<int64_t>(-o.x, 0, n.x), i1 = std::clamp<int64_t>(t.x - o.x, 0, n.x);
    // For example, with an origin of -1, 5 terrain vertices and 3 overlay vertices on an axis, the
    // range is 1 to 2, which maps to terrain vertices 0 and 1. Without an overlap both ends clamp
    // to the same value and nothing is copied.
    const int64_t j0 = std::clamp<int64_t>(-o.y, 0, n.y), j1 = std::clamp<int64_t>(t.y - o.y, 0, n.y);
    for (int64_t i = i0; i < i1; ++i) {
        const float* column = terrain.data() + (o.x + i) * t.y + o.y;
        float* own = overlay.heights.data() + i * n.y;
        for (int64_t j = j0; j < j1; ++j) own[j] = column[j];
    }
    if (i0 < i1 && j0 < j1) overlay.verticesDirty = true;
}

void HeightmapSelector::update(int32_t frameTime, Camera* camera) {
    if (autoUpdatePointedPos && camera && !interfaceHoldsMouse()) {
        glm::ivec2 mouse(0);
        SDL_GetMouseState(&mouse.x, &mouse.y);
        setPointedPos(camera->screenToWorldPos(mouse));
    }
    // Comes after the move, so the heights belong to the new place, and before the overlay's own
    // update, which gets the dirty flag.
    copyTerrainHeights();
    overlay.update(frameTime, camera);
}

void HeightmapSelector::render(Camera* camera) {
    glEnable(GL_BLEND);
    ScopedUnbind noBlending(&disableBlending);
    // What lies behind must already be drawn: a source alpha of 80/255 keeps about 69 percent of
    // it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    overlay.render(camera);
}

const std::vector<float>& HeightmapSelector::getHeights() {
    copyTerrainHeights();
    return overlay.getHeights();
}

void HeightmapSelector::setHeights(std::vector<float> heights) {
    const glm::ivec2 t = heightmap->getNbVertices(), n = overlay.getNbVertices();
    // Throwing here leaves the terrain untouched. The terrain has to receive the heights as well,
    // or the next copyTerrainHeights would overwrite them in the overlay.
    overlay.setHeights(std::move(heights));  // checks the length first
    const glm::i64vec2 o = origin();
    const int64_t i0 = std::clamp<int64_t>(-o.x, 0, n.x), i1 = std::clamp<int64_t>(t.x - o.x, 0, n.x);
    const int64_t j0 = std::clamp<int64_t>(-o.y, 0, n.y), j1 = std::clamp<int64_t>(t.y - o.y, 0, n.y);
    for (int64_t i = i0; i < i1; ++i)
        for (int64_t j = j0; j < j1; ++j)
            heightmap->heights[static_cast<size_t>((o.x + i) * t.y + o.y + j)] =
                overlay.heights[static_cast<size_t>(i * n.y + j)];
    if (i0 < i1 && j0 < j1) heightmap->verticesDirty = true;
}

// The ranges are cut to cells, not vertices, so a 1 x 1 overlay paints one terrain vertex and a 2
// x 2 overlay four.
void HeightmapSelector::setPointedColor(const Color& color) {
    const glm::ivec2 t = heightmap->getNbVertices(), cells = getSize();
    const glm::i64vec2 o = origin();
    const int64_t i0 = std::clamp<int64_t>(-o.x, 0, cells.x), i1 = std::clamp<int64_t>(t.x - o.x, 0, cells.x);
    const int64_t j0 = std::clamp<int64_t>(-o.y, 0, cells.y), j1 = std::clamp<int64_t>(t.y - o.y, 0, cells.y);
    for (int64_t i = i0; i < i1; ++i)
        for (int64_t j = j0; j < j1; ++j) heightmap->colors[static_cast<size_t>((o.x + i) * t.y + o.y + j)] = color;
    if (i0 < i1 && j0 < j1) heightmap->verticesDirty = true;
}

void HeightmapSelector::setColor(const Color& color) {
    const glm::ivec2 n = overlay.getNbVertices();
    overlay.setColors(std::vector<Color>(static_cast<size_t>(int64_t(n.x) * n.y), color));
}

Color HeightmapSelector::getColor() const {
    const glm::ivec2 n = overlay.getNbVertices();
    // setColor gives every vertex the same colour, so the first one stands for all.
    return n.x >= 2 && n.y >= 2 ? overlay.colors[0] : Color(0, 0, 0, 0);
}

void HeightmapSelector::setSize(glm::ivec2 size) {
    HeightmapMesh::checkedSizes(size);
    if (size == getSize()) return;
    // Read before the resize, since it depends on the current vertex count. Growing from 1 to 3
    // cells around 10 moves the origin from 10 to 9.
    const glm::vec2 centre = getPointedPos();
    overlay.resize(glm::ivec4(0, 0, size.x, size.y));
    setColor(defaultColor);
    setPointedPos(centre);
}
