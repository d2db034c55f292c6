#pragma once
// CPU side of the terrain mesh, free of OpenGL and Python: grid size checks,
// vertex and cell normals, the vertex data of six unshared vertices per cell
// (a positions block, a normals block and a colours block) and the index
// lists grouped by texture id.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace HeightmapMesh {

// Largest cell count: the mesh holds 24 floats per cell behind a signed
// 32-bit count.
constexpr int64_t maxCells = 89478485;

constexpr int verticesPerCell = 6;
constexpr int positionFloatsPerCell = 3 * verticesPerCell;
constexpr int normalFloatsPerCell = 3 * verticesPerCell;
constexpr int colorFloatsPerCell = 4 * verticesPerCell;
constexpr int floatsPerCell = positionFloatsPerCell + normalFloatsPerCell + colorFloatsPerCell;

// Grid vertex (dx, dy) offsets of a cell's six vertices: two counter-clockwise
// triangles seen from +z.
constexpr int cornerX[verticesPerCell] = {0, 1, 0, 0, 1, 1};
constexpr int cornerY[verticesPerCell] = {0, 0, 1, 1, 0, 1};

struct Sizes {
    int64_t vertices;  // nbVertices.x * nbVertices.y
    int64_t cells;     // nbCells.x * nbCells.y
};

// Validates cell counts (each at least 0, vertex and cell counts within 32
// bits and at most maxCells cells) and returns the array sizes they need.
// Throws std::invalid_argument otherwise. All arithmetic is 64-bit.
Sizes checkedSizes(glm::ivec2 nbCells);

// Throws std::out_of_range "Wrong size of argument, expected size N" unless
// size == expected.
void checkSize(size_t size, int64_t expected);

// Bilinear height at p; 0 outside the cells (NaN counts as outside).
// Inline: the unit step samples it once per unit.
inline float bilinearHeight(const float* heights, glm::ivec2 nbVertices, glm::vec2 p) {
    if (!(p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(nbVertices.x - 1) &&
          p.y < static_cast<float>(nbVertices.y - 1)))
        return 0.0f;
    const int i = static_cast<int>(p.x), j = static_cast<int>(p.y);
    const float fx = p.x - static_cast<float>(i), fy = p.y - static_cast<float>(j);
    const float* h0 = heights + int64_t(i) * nbVertices.y + j;  // h(i, j), h(i, j + 1)
    const float* h1 = h0 + nbVertices.y;                       // h(i + 1, j), h(i + 1, j + 1)
    const float a = h0[0] * (1.0f - fx) + h1[0] * fx;
    const float b = h0[1] * (1.0f - fx) + h1[1] * fx;
    return a * (1.0f - fy) + b * fy;
}

glm::vec3 vertexNormal(const float* heights, glm::ivec2 nbVertices, int x, int y);
glm::vec3 cellNormal(const float* heights, glm::ivec2 nbVertices, int x, int y);

// Resizes and fills both normal arrays, x outside, y inside.
void computeNormals(const std::vector<float>& heights, glm::ivec2 nbVertices, std::vector<glm::vec3>& vertexNormals,
                    std::vector<glm::vec3>& cellNormals);

// The vertex buffer contents of a run of cells in cell order: three blocks
// (positions, normals, colours), each for the cells first to first + cells - 1.
// The whole grid's buffer is the run of all cells; a rebuild fills and uploads
// shorter runs one after the other, each block to its place in the buffer.
struct VertexData {
    std::vector<float> floats;
    int64_t first = 0;
    int64_t cells = 0;

    size_t positionsOffset() const { return 0; }
    size_t normalsOffset() const { return static_cast<size_t>(cells) * positionFloatsPerCell; }
    size_t colorsOffset() const { return normalsOffset() + static_cast<size_t>(cells) * normalFloatsPerCell; }
    size_t positionsBytes() const { return static_cast<size_t>(cells) * positionFloatsPerCell * sizeof(float); }
    size_t normalsBytes() const { return static_cast<size_t>(cells) * normalFloatsPerCell * sizeof(float); }
    size_t colorsBytes() const { return static_cast<size_t>(cells) * colorFloatsPerCell * sizeof(float); }
};

// Grid cell of a cell index.
inline glm::ivec2 cellOf(int64_t c, glm::ivec2 nbVertices) {
    const int64_t cy = nbVertices.y - 1;
    return {static_cast<int>(c / cy), static_cast<int>(c % cy)};
}

// Fills positions and normals of the cells first to first + count - 1 (all
// blocks are sized here; a negative count runs to the last cell); colours
// follow in fillColors, which needs the colour type.
void fillPositionsAndNormals(VertexData& out, const std::vector<float>& heights, glm::ivec2 nbVertices,
                             const std::vector<glm::vec3>& vertexNormals, const std::vector<glm::vec3>& cellNormals,
                             bool smoothNormals, int64_t first = 0, int64_t count = -1);

// ColorT has byte members r, g, b, a. Fills the run that
// fillPositionsAndNormals sized.
template <class ColorT>
void fillColors(VertexData& out, const std::vector<ColorT>& colors, glm::ivec2 nbVertices, bool smoothColors) {
    if (out.cells == 0) return;
    float* dst = out.floats.data() + out.colorsOffset();
    const int cy = nbVertices.y - 1;
    glm::ivec2 cell = cellOf(out.first, nbVertices);
    for (int64_t k = 0; k < out.cells; ++k) {
        for (int v = 0; v < verticesPerCell; ++v) {
            const int64_t i = smoothColors ? int64_t(cell.x + cornerX[v]) * nbVertices.y + (cell.y + cornerY[v])
                                           : int64_t(cell.x) * nbVertices.y + cell.y;
            const ColorT& c = colors[static_cast<size_t>(i)];
            *dst++ = c.r / 255.0f;
            *dst++ = c.g / 255.0f;
            *dst++ = c.b / 255.0f;
            *dst++ = c.a / 255.0f;
        }
        if (++cell.y == cy) cell = {cell.x + 1, 0};
    }
}

using IndexLists = std::unordered_map<int32_t, std::vector<uint32_t>>;

// One list per texture id in use, holding the six vertex indices of each of
// its cells in cell order. textureIDs is in cell order.
IndexLists buildIndexLists(const std::vector<int32_t>& textureIDs);

}  // namespace HeightmapMesh
