/*
 * Turns a grid of heights into normals, vertex data and per-texture index lists, after checking
 * that the grid's size can be indexed. Vertices and cells are both numbered with x outside and y
 * inside, but a column holds nbVertices.y vertices and one cell fewer, so the two indices are not
 * interchangeable. Normals have to be computed before the vertex data that reads them, while the
 * index lists depend only on the order of the cells.
 */
#include "heightmap/heightmap_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

namespace HeightmapMesh {

// Zero counts are valid: (0, 0) gives 1 vertex and 0 cells. The vertex test matters for such
// grids, since 0 x 2147483647 has no cells but too many vertices. With both counts positive there
// are at most 4 vertices per cell, so the cell limit is the stricter one.
Sizes checkedSizes(glm::ivec2 nbCells) {
    const int64_t cx = nbCells.x, cy = nbCells.y;
    const int64_t int32Max = std::numeric_limits<int32_t>::max();
    if (cx < 0 || cy < 0)
        throw std::invalid_argument("Invalid number of cells (" + std::to_string(cx) + ", " + std::to_string(cy) +
                                    "): counts must not be negative");
    const int64_t cells = cx * cy;
    // cx + 1 and cy + 1 must fit, and so must their product (vertex indices).
    const bool vertexOverflow = cx >= int32Max || cy >= int32Max || (cx + 1) * (cy + 1) > int32Max;
    if (cells > maxCells || vertexOverflow)
        throw std::invalid_argument("Invalid number of cells (" + std::to_string(cx) + ", " + std::to_string(cy) +
                                    "): at most " + std::to_string(maxCells) + " cells are allowed");
    return {(cx + 1) * (cy + 1), cells};
}

void checkSize(size_t size, int64_t expected) {
    if (static_cast<int64_t>(size) != expected)
        throw std::out_of_range("Wrong size of argument, expected size " + std::to_string(expected));
}

namespace {

inline float h(const float* heights, glm::ivec2 nbVertices, int x, int y) {
    // Widening x first keeps the product out of 32-bit arithmetic.
    return heights[int64_t(x) * nbVertices.y + y];
}

}  // namespace

// Crosses the unit tangents along x and y. Heights 0, 1, 2 along x give a rise of 2 over sx = 2;
// at the left border, with H = 1 and hr = 2, it is 1 over 1, the same slope. The product is not
// normalised again: slope 1 in both directions gives (-0.5, -0.5, 0.5), about 0.87 long.
glm::vec3 vertexNormal(const float* heights, glm::ivec2 nbVertices, int x, int y) {
    const float H = h(heights, nbVertices, x, y);
    const float hl = x > 0 ? h(heights, nbVertices, x - 1, y) : H;
    const float hr = x + 1 < nbVertices.x ? h(heights, nbVertices, x + 1, y) : H;
    const float hd = y > 0 ? h(heights, nbVertices, x, y - 1) : H;
    const float hu = y + 1 < nbVertices.y ? h(heights, nbVertices, x, y + 1) : H;
    // A one-sided difference wherever a neighbour has the same height (also
    // the missing neighbours of a border vertex), else a central one.
    const float sx = (hl == H || hr == H) ? 1.0f : 2.0f;
    const float sy = (hd == H || hu == H) ? 1.0f : 2.0f;
    const glm::vec3 a = glm::normalize(glm::vec3(sx, 0.0f, hr - hl));
    const glm::vec3 b = glm::normalize(glm::vec3(0.0f, sy, hu - hd));
    // a x b with the zero components dropped; + 0 turns -0 into 0.
    return glm::vec3(-a.z * b.y, -a.x * b.z, a.x * b.y) + glm::vec3(0.0f);
}

// Crosses the cell's two diagonals, so x + 1 and y + 1 must be valid vertices. If the heights rise
// by 1 along x only, dA = 1, dB = -1 and scale = 3, giving (-2/3, 0, 2/3), which leans away from
// the slope.
glm::vec3 cellNormal(const float* heights, glm::ivec2 nbVertices, int x, int y) {
    const float dA = h(heights, nbVertices, x + 1, y + 1) - h(heights, nbVertices, x, y);
    const float dB = h(heights, nbVertices, x, y + 1) - h(heights, nbVertices, x + 1, y);
    // normalize(1, 1, dA) x normalize(-1, 1, dB), in closed form. The scale is
    // taken in double: exact for a flat cell, and steep cells do not overflow.
    const double scale = std::sqrt((2.0 + double(dA) * dA) * (2.0 + double(dB) * dB));
    return glm::vec3(static_cast<float>((dB - dA) / scale), static_cast<float>(-(dA + dB) / scale),
                     static_cast<float>(2.0 / scale)) +
           glm::vec3(0.0f);
}

void computeNormals(const std::vector<float>& heights, glm::ivec2 nbVertices, std::vector<glm::vec3>& vertexNormals,
                    std::vector<glm::vec3>& cellNormals) {
    const int vx = nbVertices.x, vy = nbVertices.y;
    // Keeps the cell counts from going negative for a grid without vertices.
    const int cx = vx > 0 ? vx - 1 : 0, cy = vy > 0 ? vy - 1 : 0;
    vertexNormals.resize(static_cast<size_t>(int64_t(vx) * vy));
    cellNormals.resize(static_cast<size_t>(int64_t(cx) * cy));
    const float* hp = heights.data();
    glm::vec3* vn = vertexNormals.data();
    for (int x = 0; x < vx; ++x)
        for (int y = 0; y < vy; ++y) *vn++ = vertexNormal(hp, nbVertices, x, y);
    glm::vec3* cn = cellNormals.data();
    for (int x = 0; x < cx; ++x)
        for (int y = 0; y < cy; ++y) *cn++ = cellNormal(hp, nbVertices, x, y);
}

void fillPositionsAndNormals(VertexData& out, const std::vector<float>& heights, glm::ivec2 nbVertices,
                             const std::vector<glm::vec3>& vertexNormals, const std::vector<glm::vec3>& cellNormals,
                             bool smoothNormals, int64_t first, int64_t count) {
    const int cy = nbVertices.y - 1;
    const int64_t total = int64_t(nbVertices.x - 1) * cy;
    out.first = std::clamp<int64_t>(first, 0, total);
    // A run that is too long is cut at the grid's end: with 10 cells, first 8 and count 5 leave 2
    // cells. The block offsets below are derived from this value, so it must be set before they
    // are read.
    out.cells = count < 0 ? total - out.first : std::min(count, total - out.first);
    out.floats.resize(static_cast<size_t>(out.cells) * floatsPerCell);
    // Without cells cy can be 0, and cellOf would divide by it.
    if (out.cells == 0) return;
    float* pos = out.floats.data() + out.positionsOffset();
    float* nor = out.floats.data() + out.normalsOffset();
    glm::ivec2 cell = cellOf(out.first, nbVertices);
    for (int64_t c = out.first; c < out.first + out.cells; ++c) {
        for (int v = 0; v < verticesPerCell; ++v) {
            const int gx = cell.x + cornerX[v], gy = cell.y + cornerY[v];
            const int64_t i = int64_t(gx) * nbVertices.y + gy;
            *pos++ = static_cast<float>(gx);
            *pos++ = static_cast<float>(gy);
            *pos++ = heights[static_cast<size_t>(i)];
            // Flat shading gives all six vertices the cell's one normal. c counts through the
            // whole grid, not from the start of the run.
            const glm::vec3& n =
                smoothNormals ? vertexNormals[static_cast<size_t>(i)] : cellNormals[static_cast<size_t>(c)];
            *nor++ = n.x;
            *nor++ = n.y;
            *nor++ = n.z;
        }
        if (++cell.y == cy) cell = {cell.x + 1, 0};
    }
}

IndexLists buildIndexLists(const std::vector<int32_t>& textureIDs) {
    IndexLists lists;
    // Null until the first cell, so that a first id of 0, equal to the initial currentID, still
    // gets its list.
    std::vector<uint32_t>* current = nullptr;
    int32_t currentID = 0;
    for (size_t c = 0; c < textureIDs.size(); ++c) {
        // Neighbouring cells mostly share an id: skip the hash look-up then.
        if (!current || textureIDs[c] != currentID) {
            currentID = textureIDs[c];
            // The pointer stays valid while other ids are added, because unordered_map does not
            // move its elements on a rehash. Ids 7, 7, 3, 7 give list 7 the indices 0 to 11 and 18
            // to 23, and list 3 the indices 12 to 17.
            current = &lists[currentID];
        }
        const uint32_t first = static_cast<uint32_t>(c * verticesPerCell);
        for (uint32_t v = 0; v < verticesPerCell; ++v) current->push_back(first + v);
    }
    return lists;
}

}  // namespace HeightmapMesh
