#pragma once
// The terrain point under the mouse: a small overlay heightmap of its own,
// drawn translucently just above the terrain cells it covers, which follows
// the mouse through the camera's depth read-back and copies the terrain's
// heights every frame. Reads and writes the terrain's heights and colours
// under it (terrain editing).
//
// The overlay's originOffset places it: overlay vertex (i, j) stands over
// terrain vertex (offset.x + i, offset.y + j); z is the terrain's z offset
// plus lift.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "heightmap/heightmap.h"
#include "utils/color.h"

class Camera;
class Window;

class HeightmapSelector : public Component {
public:
    // Throws std::invalid_argument for a missing window or terrain or a
    // negative size, before any OpenGL object is made; needs a GL context.
    HeightmapSelector(const std::shared_ptr<Window>& window, const std::shared_ptr<Heightmap>& terrain,
                      glm::ivec2 size = glm::ivec2(1, 1));

    // Follows the mouse (unless the user interface holds it), then copies the
    // terrain's heights under the overlay and updates the overlay.
    void update(int32_t frameTime, Camera* camera) override;
    // The overlay, blended over what is drawn.
    void render(Camera* camera) override;

    // Centres the overlay on the cell under a terrain position. A non-finite
    // position is ignored; coordinates beyond +-maxCoordinate are clamped.
    void setPointedPos(glm::vec2 position);
    glm::vec2 getPointedPos() const;

    // The overlay's heights, overlay vertex (i, j) at i * nbVertices.y + j,
    // after copying the terrain's heights under it.
    const std::vector<float>& getHeights();
    // Writes the overlay's heights and the terrain's under them. Throws
    // std::out_of_range unless the list holds one height per overlay vertex.
    void setHeights(std::vector<float> heights);
    // Paints the terrain vertices at the first corners of the covered cells.
    void setPointedColor(const Color& color);

    void setColor(const Color& color);
    // The overlay's colour; all zero for an overlay without cells.
    Color getColor() const;
    // Resizes the overlay, keeping its centre and resetting its colour.
    void setSize(glm::ivec2 size);
    glm::ivec2 getSize() const { return overlay.getNbCells(); }

    Heightmap overlay;
    std::shared_ptr<Heightmap> heightmap;
    bool autoUpdatePointedPos = true;

    static const Color defaultColor;      // (0, 0, 0, 80)
    static constexpr float lift = 0.01f;  // above the terrain surface
    static constexpr float maxCoordinate = 1073741824.0f;  // 2^30

private:
    void copyTerrainHeights();
    // Terrain vertex under overlay vertex (0, 0).
    glm::i64vec2 origin() const {
        return {static_cast<int64_t>(overlay.originOffset.x), static_cast<int64_t>(overlay.originOffset.y)};
    }
};
