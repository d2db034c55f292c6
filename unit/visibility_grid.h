#pragma once
// Which units of the types a unit type sees lie near a point: for every
// observer type a uniform square grid of the units of the types it sees, so a
// query looks at the cell of the point and its eight neighbours only.
//
// Free of OpenGL and Python: the index holds elements of any copyable type
// and learns their type, line of sight and position through the accessors
// the caller passes. The grids answer from the last rebuild: a unit moved
// since, or a radius above the cell size, may be missed, and an element
// removed since is still returned until the next rebuild.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/hash.hpp>
#include <glm/vec2.hpp>

#include "unit/saturate.h"

namespace visibility {

// The cell of a position: each coordinate over the cell size, truncated
// toward zero (so -c < x < c is column 0); NaN gives 0, huge values saturate.
inline glm::ivec2 cellOf(glm::vec2 position, float cellSize) {
    return {saturatingCast<int32_t>(position.x / cellSize), saturatingCast<int32_t>(position.y / cellSize)};
}

// The inclusive cell range a query at p looks at on a terrain of maxCoord
// (its vertex count less one); empty when a bound crosses the other.
struct CellRange {
    int64_t x0, x1, y0, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

inline CellRange queryCells(glm::vec2 p, float cellSize, glm::vec2 maxCoord) {
    const glm::ivec2 c = cellOf(p, cellSize);
    const glm::ivec2 last = cellOf(maxCoord, cellSize);
    return {std::max<int64_t>(int64_t(c.x) - 1, 0), std::min<int64_t>(int64_t(c.x) + 1, last.x),
            std::max<int64_t>(int64_t(c.y) - 1, 0), std::min<int64_t>(int64_t(c.y) + 1, last.y)};
}

}  // namespace visibility

template <class Element>
struct VisibilityEntry {
    std::vector<int32_t> visibleTypes;  // in the order given; a type given twice counts twice
    float cellSize = 0.0f;              // largest line of sight of the type's units at the last rebuild
    float defaultLineOfSight = 0.0f;
    std::unordered_map<glm::ivec2, std::vector<Element>> grid;

    VisibilityEntry() { grid.max_load_factor(1.0f); }
};

template <class Element>
class VisibilityIndex {
public:
    using Entry = VisibilityEntry<Element>;

    VisibilityIndex() { observerTypesBySeenType.max_load_factor(1.0f); }

    // Creates or replaces the entry of `observer`; the caller rebuilds.
    void setVisibleTypes(int32_t observer, std::vector<int32_t> types, float lineOfSight) {
        Entry& entry = visibilityByType[observer];
        entry.visibleTypes = std::move(types);
        entry.defaultLineOfSight = lineOfSight;
    }

    // The entry of a type, or nullptr; never creates one.
    const Entry* find(int32_t observer) const {
        const auto it = visibilityByType.find(observer);
        return it == visibilityByType.end() ? nullptr : &it->second;
    }

    // Would a new element of this type and line of sight enlarge its type's cells?
    bool needsRebuildFor(int32_t type, float lineOfSight) const {
        const Entry* entry = find(type);
        return entry && !entry->visibleTypes.empty() && lineOfSight > entry->cellSize;
    }

    // From scratch over `elements` (walked twice, in order). Accessors:
    // type(e) -> int32_t, lineOfSight(e) -> float, position(e) -> glm::vec2.
    template <class Elements, class TypeOf, class LineOfSightOf, class PositionOf>
    void rebuild(const Elements& elements, TypeOf type, LineOfSightOf lineOfSight, PositionOf position) {
        for (auto& [observer, entry] : visibilityByType) entry.cellSize = 0.0f;
        for (const auto& e : elements) {
            const auto it = visibilityByType.find(type(e));
            if (it == visibilityByType.end() || it->second.visibleTypes.empty()) continue;
            // Comparisons with NaN are false: a NaN line of sight never sets the size.
            if (lineOfSight(e) > it->second.cellSize) it->second.cellSize = lineOfSight(e);
        }
        observerTypesBySeenType.clear();
        for (auto& [observer, entry] : visibilityByType) {
            entry.grid.clear();
            if (!(entry.cellSize > 0.0f)) continue;
            for (int32_t seen : entry.visibleTypes) observerTypesBySeenType[seen].push_back(observer);
        }
        for (const auto& e : elements) insert(e, type(e), position(e));
    }

    // Adds one element to the grid of every observer type that sees its type.
    void insert(const Element& e, int32_t type, glm::vec2 position) {
        const auto observers = observerTypesBySeenType.find(type);
        if (observers == observerTypesBySeenType.end()) return;
        for (int32_t observer : observers->second) {
            Entry& entry = visibilityByType.find(observer)->second;
            entry.grid[visibility::cellOf(position, entry.cellSize)].push_back(e);
        }
    }

    // Appends the elements of the cells around p within radius r of p (by
    // their current positions), column by column, each cell in list order.
    // The entry must exist (see find). A non-finite p or r finds nothing.
    template <class PositionOf>
    void query(const Entry& entry, glm::vec2 p, float r, glm::vec2 maxCoord, PositionOf position,
               std::vector<Element>& out) const {
        const float c = entry.cellSize;
        if (!(c > 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.y) || std::isnan(r)) return;
        const visibility::CellRange range = visibility::queryCells(p, c, maxCoord);
        if (range.empty()) return;
        const float r2 = r * r;
        for (int64_t x = range.x0; x <= range.x1; ++x)
            for (int64_t y = range.y0; y <= range.y1; ++y) {
                const auto cell = entry.grid.find(glm::ivec2(int32_t(x), int32_t(y)));
                if (cell == entry.grid.end()) continue;
                for (const Element& e : cell->second) {
                    const glm::vec2 q = position(e);
                    const float dx = q.x - p.x, dy = q.y - p.y;
                    if (dx * dx + dy * dy <= r2) out.push_back(e);
                }
            }
    }

    // Ordered so the rebuild visits observer types in one fixed order.
    std::map<int32_t, Entry> visibilityByType;
    std::unordered_map<int32_t, std::vector<int32_t>> observerTypesBySeenType;
};
