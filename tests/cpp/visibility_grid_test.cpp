// The visibility index on plain records, against a brute-force scan.

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "unit/visibility_grid.h"

namespace {

// A plain record for the index to hold by pointer. The tests compare results by id, so each dot
// needs its own id within a test.
struct Dot {
    int id;
    int32_t type;
    float lineOfSight;
    glm::vec2 position;
};

using Index = VisibilityIndex<const Dot*>;

const auto typeOf = [](const Dot* d) { return d->type; };
const auto sightOf = [](const Dot* d) { return d->lineOfSight; };
const auto positionOf = [](const Dot* d) { return d->position; };

// The result points into dots, so that vector must outlive the index and must not grow after this
// call; the tests fill it completely first.
std::vector<const Dot*> pointers(const std::vector<Dot>& dots) {
    std::vector<const Dot*> out;
    for (const Dot& d : dots) out.push_back(&d);
    return out;
}

std::vector<int> ids(const std::vector<const Dot*>& found) {
    std::vector<int> out;
    for (const Dot* d : found) out.push_back(d->id);
    return out;
}

// find returns null for a type without an entry and is dereferenced here, so type must have been
// given to setVisibleTypes first. Ids keep the order in which the index found them.
std::vector<int> query(const Index& index, glm::vec2 p, int32_t type, float r, glm::vec2 maxCoord) {
    std::vector<const Dot*> found;
    index.query(*index.find(type), p, r, maxCoord, positionOf, found);
    return ids(found);
}

}  // namespace

TEST(VisibilityIndex, DistanceTestIsInclusive) {
    // 20 x 20 vertices; the observer's line of sight makes the cell size 5.
    const std::vector<Dot> dots = {{0, 1, 5.0f, {10, 10}}, {1, 2, 0, {13, 13}}, {2, 2, 0, {14, 14}},
                                   {3, 2, 0, {13, 14}}, {4, 3, 0, {10, 10}}};
    Index index;
    index.setVisibleTypes(1, {2}, 5.0f);
    index.rebuild(pointers(dots), typeOf, sightOf, positionOf);
    EXPECT_FLOAT_EQ(index.find(1)->cellSize, 5.0f);
    // With radius 5 the squared limit is 25. Dot 1 gives 9 + 9 = 18, dot 3 gives 9 + 16 = 25 and
    // still counts, dot 2 gives 32 and is out. Dot 4 lies on the observer, but type 3 is not
    // visible to type 1.
    EXPECT_EQ(query(index, {10, 10}, 1, 5.0f, {19, 19}), (std::vector<int>{1, 3}));
}

TEST(VisibilityIndex, SelfSightDuplicatesAndZeroCells) {
    const std::vector<Dot> dots = {{0, 1, 3.0f, {4, 4}}, {1, 2, 0, {5, 4}}, {2, 4, 0.0f, {4, 4}}};
    Index index;
    index.setVisibleTypes(1, {1, 2, 2}, 3.0f);
    index.setVisibleTypes(4, {2}, 3.0f);  // no unit of type 4 sees anything: cell size 0
    index.rebuild(pointers(dots), typeOf, sightOf, positionOf);
    // Type 1 sees itself, so the observer's own dot 0 is found at distance 0. Type 2 is listed
    // twice, so dot 1 comes back twice.
    EXPECT_EQ(query(index, {4, 4}, 1, 3.0f, {19, 19}), (std::vector<int>{0, 1, 1}));
    EXPECT_FLOAT_EQ(index.find(4)->cellSize, 0.0f);
    // Dot 1 is one unit away and the radius is 3, so the empty result comes from the zero cell
    // size and not from distance.
    EXPECT_TRUE(query(index, {4, 4}, 4, 3.0f, {19, 19}).empty());
    EXPECT_EQ(index.find(7), nullptr);  // lookups never create entries
    EXPECT_EQ(index.visibilityByType.size(), 2u);
}

TEST(VisibilityIndex, CellsTruncateTowardZero) {
    EXPECT_EQ(visibility::cellOf({-0.5f, 3.0f}, 4.0f), glm::ivec2(0, 0));
    // -4.5 / 4 = -1.125 becomes -1, where rounding down would give -2.
    EXPECT_EQ(visibility::cellOf({-4.5f, 8.0f}, 4.0f), glm::ivec2(-1, 2));
    const std::vector<Dot> dots = {{0, 1, 4.0f, {20, 20}}, {1, 2, 0, {-0.5f, 3}}};
    Index index;
    index.setVisibleTypes(1, {2}, 4.0f);
    index.rebuild(pointers(dots), typeOf, sightOf, positionOf);
    // Dot 1 has x = -0.5 but lands in cell (0, 0) by truncation. Its squared distance is 1 + 6.25
    // = 7.25, within 16.
    EXPECT_EQ(query(index, {0.5f, 0.5f}, 1, 4.0f, {32, 32}), (std::vector<int>{1}));
    // 33 x 33 vertices: int(32 / 4) = 8 bounds the columns and rows.
    const visibility::CellRange r = visibility::queryCells({31, 31}, 4.0f, {32, 32});
    // 31 / 4 truncates to cell 7, so the range starts one cell earlier, at 6, and ends at the
    // bound of 8.
    EXPECT_EQ(std::vector<int64_t>({r.x0, r.x1, r.y0, r.y1}), (std::vector<int64_t>{6, 8, 6, 8}));
}

TEST(VisibilityIndex, ExtremeValuesSaturate) {
    constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // NaN has no integer value, so it must be mapped explicitly, here to 0; infinity goes to the
    // largest int.
    EXPECT_EQ(visibility::cellOf({nan, inf}, 1.0f), glm::ivec2(0, std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(visibility::cellOf({-1e30f, 1e30f}, 1e-30f),
              glm::ivec2(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    const visibility::CellRange r = visibility::queryCells({1e30f, -1e30f}, 1e-30f, {8, 8});
    EXPECT_GT(r.x0, r.x1 - 2);  // no overflow in the neighbours' arithmetic
    EXPECT_TRUE(r.empty());

    const std::vector<Dot> dots = {{0, 1, 1e-30f, {2, 2}}, {1, 2, 0, {nan, 3}}, {2, 2, 0, {1e30f, -1e30f}},
                                   {3, 2, 0, {2, 2}}, {4, 1, nan, {1, 1}}};
    Index index;
    index.setVisibleTypes(1, {2}, 1.0f);
    index.rebuild(pointers(dots), typeOf, sightOf, positionOf);
    // Dot 4 also has type 1, but its NaN sight must not reach the cell size.
    EXPECT_FLOAT_EQ(index.find(1)->cellSize, 1e-30f);
    // Dot 3 lies exactly on the query point, so its distance of 0 passes the inclusive test
    // however small the radius is.
    EXPECT_EQ(query(index, {2, 2}, 1, 1e-30f, {8, 8}), (std::vector<int>{3}));
    EXPECT_TRUE(query(index, {nan, 2}, 1, 1.0f, {8, 8}).empty());
    // Comparisons with NaN are false, so a NaN radius matches nothing, not even dot 3 at distance
    // 0.
    EXPECT_TRUE(query(index, {2, 2}, 1, nan, {8, 8}).empty());
}

// Right after a rebuild, with radii no larger than the cell size, the grids
// find what a scan of every unit finds, also on cell borders and with types
// seen twice.
TEST(VisibilityIndex, AgreesWithABruteForceScan) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(0.0f, 64.0f);
    std::uniform_int_distribution<int> kind(0, 3);
    std::vector<Dot> dots;
    for (int i = 0; i < 600; ++i) {
        glm::vec2 p(coordinate(random), coordinate(random));
        // The cell size is 4, so 13.7 becomes 12, the first coordinate of cell 3.
        if (i % 5 == 0) p = glm::floor(p / 4.0f) * 4.0f;  // exactly on a border
        dots.push_back({i, kind(random), i % 3 == 0 ? 4.0f : 2.5f, p});
    }
    // Type 2 lists type 3 twice, type 1 sees only its own kind, and type 3 has an entry but sees
    // nothing.
    const std::map<int32_t, std::vector<int32_t>> sees = {{0, {1, 2}}, {1, {1}}, {2, {3, 3, 0}}, {3, {}}};
    Index index;
    for (const auto& [observer, types] : sees) index.setVisibleTypes(observer, types, 4.0f);
    index.rebuild(pointers(dots), typeOf, sightOf, positionOf);
    for (const Dot& observer : dots) {
        const auto& types = sees.at(observer.type);
        std::vector<const Dot*> found;
        index.query(*index.find(observer.type), observer.position, observer.lineOfSight, {64, 64}, positionOf, found);
        // Multisets ignore the order of the finds but keep their number: a type 3 dot near a type
        // 2 observer must appear twice on both sides.
        std::multiset<int> grid, scan;
        for (const Dot* d : found) grid.insert(d->id);
        for (const Dot& d : dots)
            for (int32_t t : types) {
                const glm::vec2 e = d.position - observer.position;
                if (d.type == t && e.x * e.x + e.y * e.y <= observer.lineOfSight * observer.lineOfSight)
                    scan.insert(d.id);
            }
        ASSERT_EQ(grid, scan) << "observer " << observer.id;
    }
}
