#pragma once
// The terrain: a grid of cells with one height and one colour per vertex and
// one texture id and one navigation flag per cell, with the mesh that draws it.
//
// Storage order: vertex (x, y) is element x * nbVertices.y + y of the
// per-vertex arrays; cell (x, y) is element x * (nbVertices.y - 1) + y of the
// per-cell arrays. Setters only store and raise a dirty flag; update()
// rebuilds what the flags name.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "heightmap/heightmap_mesh.h"
#include "opengl/gl_object.h"
#include "opengl/program.h"
#include "opengl/texture.h"
#include "utils/color.h"

class Camera;
class Window;
namespace pybind11 {
class module_;
}

class Heightmap : public Component {
public:
    // Flat grid: every height 0.
    Heightmap(const std::shared_ptr<Window>& window, glm::ivec2 nbCells);
    // Every texture id -1.
    Heightmap(const std::shared_ptr<Window>& window, glm::ivec2 nbCells, std::vector<float> heights);
    // Throws std::invalid_argument for a missing window or bad cell counts,
    // std::out_of_range for lists of the wrong length; needs a GL context.
    Heightmap(const std::shared_ptr<Window>& window, glm::ivec2 nbCells, std::vector<float> heights,
              std::vector<int32_t> textureIDs);
    ~Heightmap() override;

    // Rebuilds the index buffers and then the normals and vertex buffer when
    // their flags are set; a flag is cleared only once its rebuild succeeded.
    void update(int32_t frameTime, Camera* camera) override;
    // One draw per texture id in use.
    void render(Camera* camera) override;

    virtual const std::vector<float>& getHeights() const { return heights; }
    virtual void setHeights(std::vector<float> newHeights);

    // Bilinear height at a position; 0 outside.
    float getHeight(glm::vec2 position) const;
    void setHeight(glm::ivec2 vertex, float height);
    Color getColor(glm::vec2 position) const;
    void setColor(glm::ivec2 vertex, const Color& color);
    int32_t getTextureID(glm::vec2 position) const;
    void setTextureID(glm::ivec2 cell, int32_t id);
    bool getIsNavigable(glm::vec2 position) const;
    void setIsNavigable(glm::ivec2 cell, bool navigable);
    bool isOutsideBounds(glm::vec2 position) const;
    glm::vec3 getVertexNormal(glm::ivec2 vertex) const;
    glm::vec3 getCellNormal(glm::vec2 position) const;
    std::shared_ptr<Texture> getTexture(int32_t index) const;
    std::shared_ptr<Texture> getTexture(glm::vec2 position) const;

    const std::vector<Color>& getColors() const { return colors; }
    void setColors(std::vector<Color> newColors);
    const std::vector<int32_t>& getTextureIDs() const { return textureIDs; }
    void setTextureIDs(std::vector<int32_t> ids);
    const std::vector<bool>& getNavigation() const { return navigation; }
    void setNavigation(std::vector<bool> flags);

    glm::ivec2 getNbVertices() const { return nbVertices; }
    glm::ivec2 getNbCells() const { return nbVertices - glm::ivec2(1); }
    glm::vec2 getMaxCoord() const { return glm::vec2(nbVertices - glm::ivec2(1)); }
    glm::vec3 getOriginOffset() const { return originOffset; }
    void setOriginOffset(const glm::vec3& offset) { originOffset = offset; }
    bool getSmoothNormals() const { return smoothNormals; }
    void setSmoothNormals(bool smooth);
    bool getSmoothColors() const { return smoothColors; }
    void setSmoothColors(bool smooth);

    // Keeps the overlap with the rect (ox, oy, nx, ny): old vertex (ox, oy)
    // becomes vertex (0, 0) of a grid of nx x ny cells. Checks the GL context
    // and the counts before it changes anything; rebuilds the mesh at once.
    void resize(glm::ivec4 rect);
    void resize(glm::ivec2 nbCells) { resize(glm::ivec4(0, 0, nbCells.x, nbCells.y)); }

    // Index of the texture loaded from this exact path, loading it if needed.
    int32_t loadTexture(const std::string& path);

    static void pythonBind(pybind11::module_& m);

    bool wireframe = false;
    std::vector<std::shared_ptr<Texture>> textures;
    Program program;
    glm::ivec2 nbVertices;
    std::vector<float> heights;
    std::vector<glm::vec3> vertexNormals;
    std::vector<glm::vec3> cellNormals;
    std::vector<Color> colors;
    std::vector<int32_t> textureIDs;
    std::vector<bool> navigation;
    glm::vec3 originOffset{0.0f};
    bool noNormalInShader = false;
    bool smoothNormals = true;
    bool smoothColors = false;
    bool verticesDirty = false;
    bool textureIDsDirty = false;
    VertexArrayObject vertexArray;
    VertexBufferObject vertexBuffer;
    std::unordered_map<int32_t, std::unique_ptr<IndexBufferObject>> indexBuffers;
    HeightmapMesh::IndexLists indexLists;

    static const Color defaultColor;  // "#40872d"

private:
    // Reused between vertex rebuilds so that large grids do not fault in
    // fresh pages on every edit: one run of cells of the vertex data, and the
    // normals being computed (swapped with the current ones when done).
    static constexpr int64_t rebuildRunCells = 2048;  // 480 KiB of vertex data
    HeightmapMesh::VertexData vertexScratch;
    std::vector<glm::vec3> spareVertexNormals, spareCellNormals;
    // Size of the vertex buffer's storage: a rebuild of the same size
    // rewrites it in place instead of allocating it again.
    int64_t vertexBufferBytes = -1;

    void rebuildIndexBuffers();
    void rebuildVertexBuffer();
    int64_t vertexIndex(glm::ivec2 vertex) const { return int64_t(vertex.x) * nbVertices.y + vertex.y; }
    int64_t cellIndex(glm::ivec2 cell) const { return int64_t(cell.x) * (nbVertices.y - 1) + cell.y; }
    bool vertexInside(glm::ivec2 v) const { return v.x >= 0 && v.y >= 0 && v.x < nbVertices.x && v.y < nbVertices.y; }
    bool cellInside(glm::ivec2 c) const {
        return c.x >= 0 && c.y >= 0 && c.x < nbVertices.x - 1 && c.y < nbVertices.y - 1;
    }
    // Cell under an inside position.
    int64_t cellIndex(glm::vec2 position) const {
        return cellIndex(glm::ivec2(static_cast<int>(position.x), static_cast<int>(position.y)));
    }
};
