// Terrain mesh formulas: normals, vertex layout, index lists, size checks.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "heightmap/heightmap_mesh.h"

namespace {

using glm::ivec2;
using glm::vec3;

// Checks the terrain mesh builder on small grids whose results can be worked out by hand. Heights
// go through computeNormals, then fillPositionsAndNormals, then fillColors, and the tests read the
// resulting float array block by block: positions, normals, colours. Vertices and cells are both
// numbered with y running fastest, and a cell owns six vertices of its own, which the index lists
// rely on. Partial runs of cells are compared with the data of the whole grid, and the size checks
// cover grids that must be refused.
struct Rgba {
    uint8_t r, g, b, a;
};

// Heights of a grid of nbVertices from f(x, y), in storage order.
template <class F>
std::vector<float> grid(ivec2 nbVertices, F f) {
    std::vector<float> h;
    // y is the inner loop, so the height at (x, y) lands at index x * nbVertices.y + y.
    for (int x = 0; x < nbVertices.x; ++x)
        for (int y = 0; y < nbVertices.y; ++y) h.push_back(f(x, y));
    return h;
}

void expectVec(vec3 expected, vec3 actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-6f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-6f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-6f) << what;
}

// 4 x 3 vertices make 3 x 2 cells, hence 12 vertex normals and 6 cell normals. -0 compares equal
// to 0, so only the signbit check can catch a negative zero.
TEST(HeightmapNormals, FlatGridIsStraightUp) {
    const ivec2 nv(4, 3);
    std::vector<vec3> vn, cn;
    HeightmapMesh::computeNormals(grid(nv, [](int, int) { return 2.5f; }), nv, vn, cn);
    ASSERT_EQ(vn.size(), 12u);
    ASSERT_EQ(cn.size(), 6u);
    for (const vec3& n : vn) EXPECT_EQ(n, vec3(0, 0, 1));
    for (const vec3& n : cn) EXPECT_EQ(n, vec3(0, 0, 1));
    EXPECT_FALSE(std::signbit(vn[0].x)) << "no negative zero";
}

TEST(HeightmapNormals, InclinedPlane) {
    // h = x: border vertices take the one-sided difference with step 1,
    // interior ones the central difference with step 2: the same normal.
    const ivec2 nv(5, 4);
    std::vector<vec3> vn, cn;
    HeightmapMesh::computeNormals(grid(nv, [](int x, int) { return float(x); }), nv, vn, cn);
    for (const vec3& n : vn) expectVec(vec3(-0.70710677f, 0, 0.70710677f), n, "vertex");
    // A cell normal is the cross product of the two diagonals, each divided by its own length.
    // Here they are (1, 1, 1) and (-1, 1, -1), giving (-2, 0, 2) / 3. Its length is the sine of
    // the angle between them, so it falls below 1 when they are not perpendicular.
    for (const vec3& n : cn) expectVec(vec3(-2.0f / 3, 0, 2.0f / 3), n, "cell");
    EXPECT_NEAR(glm::length(cn[0]), 0.9428f, 1e-4f) << "cell normals are not renormalised";
}

TEST(HeightmapNormals, EqualNeighbourHeightSelectsStepOne) {
    // Heights 0, 0, 2 along x: the middle vertex's left neighbour equals it.
    const ivec2 nv(3, 2);
    const std::vector<float> h = grid(nv, [](int x, int) { return x == 2 ? 2.0f : 0.0f; });
    // The rise from left to right is 2 over a step of 1, so the normal is (-2, 0, 1) / sqrt(5). A
    // step of 2 would halve the slope.
    expectVec(vec3(-0.8944272f, 0, 0.4472136f), HeightmapMesh::vertexNormal(h.data(), nv, 1, 0), "middle");
    // The same vertex with a different left neighbour uses step 2.
    const std::vector<float> h2 = grid(nv, [](int x, int) { return float(x * x) - 1.0f; });
    // hl = -1, H = 0, hr = 3: a = normalize(2, 0, 4)
    const float l = std::sqrt(20.0f);
    expectVec(vec3(-4 / l, 0, 2 / l), HeightmapMesh::vertexNormal(h2.data(), nv, 1, 0), "central");
}

TEST(HeightmapNormals, CellNormalOnBothDiagonals) {
    struct Case {
        std::vector<float> h;  // h(0,0), h(0,1), h(1,0), h(1,1)
        vec3 expected;
    };
    // The diagonals rise by dA = h(1,1) - h(0,0) = 3 and dB = h(0,1) - h(1,0) = 1, so their
    // lengths are sqrt(2 + 9) and sqrt(2 + 1). The roots are multiplied, not the squares: in the
    // second case the product of the squares would be 1e40 and overflow a float.
    const float s = std::sqrt(11.0f) * std::sqrt(3.0f);
    const Case cases[] = {
        {{0, 2, 1, 3}, vec3(-2 / s, -4 / s, 2 / s)},  // dA = 3, dB = 1
        // dA = dB = 1e10: each factor's root is finite although their product is not.
        {{0, 1e10f, 0, 1e10f}, vec3(0, -2e-10f, 2e-20f)},
    };
    for (const Case& c : cases) {
        const vec3 n = HeightmapMesh::cellNormal(c.h.data(), ivec2(2, 2), 0, 0);
        expectVec(c.expected, n, "cell");
        EXPECT_FLOAT_EQ(n.y, c.expected.y);  // relative: a steep cell's tiny normal is not zero
        EXPECT_FLOAT_EQ(n.z, c.expected.z);
    }
}

// Keeps the normals beside the packed data so that tests can look up which source value a vertex
// should have received.
struct Built {
    HeightmapMesh::VertexData data;
    std::vector<vec3> vn, cn;
};

// The order matters: the normals feed the fill step, and fillColors takes no range of its own but
// works on the cells that fillPositionsAndNormals has recorded in the data.
Built build(ivec2 nv, const std::vector<float>& h, const std::vector<Rgba>& colors, bool smoothNormals,
            bool smoothColors) {
    Built b;
    HeightmapMesh::computeNormals(h, nv, b.vn, b.cn);
    HeightmapMesh::fillPositionsAndNormals(b.data, h, nv, b.vn, b.cn, smoothNormals);
    HeightmapMesh::fillColors(b.data, colors, nv, smoothColors);
    return b;
}

TEST(HeightmapVertexData, PositionsFollowCellOrderAndTriangleCorners) {
    const ivec2 nv(3, 4);  // 2 x 3 cells
    // 10 * x + y differs at each vertex of this grid, so a swapped corner or axis shows up in the
    // height.
    const auto h = grid(nv, [](int x, int y) { return float(10 * x + y); });
    const Built b = build(nv, h, std::vector<Rgba>(12, Rgba{0, 0, 0, 255}), true, false);
    ASSERT_EQ(b.data.cells, 6);
    // A cell takes 60 floats: six vertices with 3 for position, 3 for normal and 4 for colour. The
    // offsets count floats, not bytes, so the normals start at 18 per cell and the colours at 36.
    ASSERT_EQ(b.data.floats.size(), 6u * 60);
    EXPECT_EQ(b.data.positionsBytes() + b.data.normalsBytes() + b.data.colorsBytes(), 6u * 240);
    EXPECT_EQ(b.data.normalsOffset(), 6u * 18);
    EXPECT_EQ(b.data.colorsOffset(), 6u * 36);
    // Two triangles split the cell along the diagonal from (1, 0) to (0, 1), and the vertices on
    // that diagonal are stored twice.
    const int corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 3; ++y) {
            const int c = x * 3 + y;
            for (int v = 0; v < 6; ++v) {
                const float* p = b.data.floats.data() + (6 * c + v) * 3;
                const int gx = x + corners[v][0], gy = y + corners[v][1];
                EXPECT_EQ(p[0], float(gx));
                EXPECT_EQ(p[1], float(gy));
                EXPECT_EQ(p[2], float(10 * gx + gy));
            }
            // Both triangles are counter-clockwise seen from above.
            for (int t = 0; t < 2; ++t) {
                const float* p = b.data.floats.data() + (6 * c + 3 * t) * 3;
                // The z part of the cross product of the edges from the first corner. For the
                // second triangle it is 1 * 0 - (-1) * 1 = 1; clockwise order would make it
                // negative.
                const float cross = (p[3] - p[0]) * (p[7] - p[1]) - (p[4] - p[1]) * (p[6] - p[0]);
                EXPECT_GT(cross, 0.0f);
            }
        }
    }
}

// With smoothing a vertex takes the normal and colour of its own grid point. Without it, all six
// take the cell's normal and the colour of the cell's (x, y) corner.
TEST(HeightmapVertexData, SmoothingChoosesVertexOrCellValues) {
    const ivec2 nv(3, 3);
    const auto h = grid(nv, [](int x, int y) { return float(x * x + 2 * y); });
    std::vector<Rgba> colors;
    for (int i = 0; i < 9; ++i) colors.push_back(Rgba{uint8_t(i), uint8_t(2 * i), 255, uint8_t(100 + i)});
    const int corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
    for (bool smooth : {false, true}) {
        const Built b = build(nv, h, colors, smooth, smooth);
        for (int x = 0; x < 2; ++x) {
            for (int y = 0; y < 2; ++y) {
                const int c = x * 2 + y;
                for (int v = 0; v < 6; ++v) {
                    const int vi = (x + corners[v][0]) * 3 + (y + corners[v][1]);
                    const vec3 expectedN = smooth ? b.vn[vi] : b.cn[c];
                    const float* n = b.data.floats.data() + b.data.normalsOffset() + (6 * c + v) * 3;
                    EXPECT_EQ(vec3(n[0], n[1], n[2]), expectedN);
                    // Colours are given per vertex even without smoothing, so the index steps by 3
                    // per column while the cell index steps by 2: cell (1, 0) is cell 2 but takes
                    // colour 3.
                    const Rgba& ec = colors[smooth ? vi : x * 3 + y];
                    const float* col = b.data.floats.data() + b.data.colorsOffset() + (6 * c + v) * 4;
                    EXPECT_EQ(col[0], ec.r / 255.0f);
                    EXPECT_EQ(col[1], ec.g / 255.0f);
                    EXPECT_EQ(col[2], 1.0f);
                    EXPECT_EQ(col[3], ec.a / 255.0f);
                }
            }
        }
    }
}

// One vertex along an axis spans no cell, so the data and cell normals are empty, yet the vertex
// normals are still computed.
TEST(HeightmapVertexData, EmptyAxisGivesNoVertices) {
    for (ivec2 nv : {ivec2(1, 5), ivec2(5, 1), ivec2(1, 1)}) {
        const Built b = build(nv, std::vector<float>(nv.x * nv.y, 1.0f), std::vector<Rgba>(nv.x * nv.y), true, true);
        EXPECT_EQ(b.data.cells, 0);
        EXPECT_TRUE(b.data.floats.empty());
        EXPECT_TRUE(b.cn.empty());
        EXPECT_EQ(b.vn.size(), size_t(nv.x * nv.y));
    }
}

// A run of cells holds, block by block, the same floats as the whole grid's
// data at those cells: runs that start inside a column, cross columns, reach
// the end, run past it, or start past it.
TEST(HeightmapVertexData, RunsAreSlicesOfTheWholeGrid) {
    const ivec2 nv(4, 6);  // 3 x 5 cells
    const auto h = grid(nv, [](int x, int y) { return float(x * 7 + y * y); });
    std::vector<Rgba> colors;
    for (int i = 0; i < nv.x * nv.y; ++i) colors.push_back(Rgba{uint8_t(i), uint8_t(3 * i), uint8_t(255 - i), 200});
    struct Case {
        int64_t first, count, expectFirst, expectCells;
    };
    // A count of -1 means up to the end. Of the 15 cells, {12, 100} is cut to the last 3, and a
    // start of 40 is pulled back to 15 with nothing left. {4, 7} starts on the last cell of column
    // 0 and ends on the first of column 2.
    const Case cases[] = {{0, -1, 0, 15}, {2, 4, 2, 4}, {4, 7, 4, 7}, {10, 5, 10, 5},
                          {12, 100, 12, 3}, {15, 2, 15, 0}, {40, -1, 15, 0}};
    for (bool smooth : {false, true}) {
        const Built whole = build(nv, h, colors, smooth, smooth);
        for (const Case& c : cases) {
            HeightmapMesh::VertexData run;
            HeightmapMesh::fillPositionsAndNormals(run, h, nv, whole.vn, whole.cn, smooth, c.first, c.count);
            HeightmapMesh::fillColors(run, colors, nv, smooth);
            ASSERT_EQ(run.first, c.expectFirst);
            ASSERT_EQ(run.cells, c.expectCells);
            const auto slice = [&](size_t wholeOffset, size_t runOffset, int perCell) {
                // A run stores its own blocks from its first cell, so only the whole grid's side
                // is shifted by run.first. The block offsets differ too: normals start at float 72
                // in a run of 4 cells but at 270 in the full 15.
                const float* a = whole.data.floats.data() + wholeOffset + run.first * perCell;
                return std::vector<float>(a, a + run.cells * perCell) ==
                       std::vector<float>(run.floats.begin() + runOffset,
                                          run.floats.begin() + runOffset + run.cells * perCell);
            };
            EXPECT_TRUE(slice(0, 0, HeightmapMesh::positionFloatsPerCell)) << c.first << "+" << c.count;
            EXPECT_TRUE(slice(whole.data.normalsOffset(), run.normalsOffset(), HeightmapMesh::normalFloatsPerCell))
                << c.first << "+" << c.count;
            EXPECT_TRUE(slice(whole.data.colorsOffset(), run.colorsOffset(), HeightmapMesh::colorFloatsPerCell))
                << c.first << "+" << c.count;
        }
    }
}

TEST(HeightmapIndexLists, OneListPerIdInCellOrder) {
    // Cell c owns vertices 6c to 6c + 5, so cell 2 with id 5 gives 12 to 17. The id -1 is a key
    // like the others, and cells sharing an id need not be neighbours.
    const auto lists = HeightmapMesh::buildIndexLists({-1, 0, 5, 0, -1, -1});
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists.at(-1), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(lists.at(0), (std::vector<uint32_t>{6, 7, 8, 9, 10, 11, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(lists.at(5), (std::vector<uint32_t>{12, 13, 14, 15, 16, 17}));
    EXPECT_TRUE(HeightmapMesh::buildIndexLists({}).empty());
}

struct SizeCase {
    ivec2 nbCells;
    bool ok;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.nbCells.x << " x " << c.nbCells.y << (c.ok ? " accepted" : " refused");
}

class HeightmapSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HeightmapSizes, RefusesNegativeAndOversizedGrids) {
    const SizeCase& c = GetParam();
    if (c.ok) {
        const auto s = HeightmapMesh::checkedSizes(c.nbCells);
        // Widened to 64 bits before multiplying, so the expected value can't wrap in int.
        EXPECT_EQ(s.cells, int64_t(c.nbCells.x) * c.nbCells.y);
        EXPECT_EQ(s.vertices, int64_t(c.nbCells.x + 1) * (c.nbCells.y + 1));
    } else {
        EXPECT_THROW(HeightmapMesh::checkedSizes(c.nbCells), std::invalid_argument);
    }
}

// The neighbours 89478485 and 89478486 pin the limit to a single cell. {2147483647, 0} has no
// cells at all, so a check on the cell count alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Table, HeightmapSizes,
    ::testing::Values(SizeCase{{0, 0}, true}, SizeCase{{2, 3}, true}, SizeCase{{0, 1000}, true},
                      SizeCase{{89478485, 1}, true}, SizeCase{{-1, 2}, false}, SizeCase{{2, -1}, false},
                      SizeCase{{89478486, 1}, false}, SizeCase{{65536, 65536}, false},  // 2^32 cells wraps to 0
                      SizeCase{{2147483647, 0}, false},                                 // x + 1 overflows
                      SizeCase{{0, 2147483647}, false}));

// A wrong length raises std::out_of_range, unlike a bad grid size, and the message gives the
// expected length, not the one received.
TEST(HeightmapSizes, WrongLengthMessage) {
    EXPECT_NO_THROW(HeightmapMesh::checkSize(12, 12));
    try {
        HeightmapMesh::checkSize(11, 12);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Wrong size of argument, expected size 12");
    }
}

}  // namespace
