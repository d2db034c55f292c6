// Visibility queries on a 256 x 256 terrain: the grids against a scan of every
// unit with the same distance test, for 10,000 and 100,000 units spread
// uniformly (half of them observers with a line of sight of 4, half seen).
// Prints the median time per query of each, the units found per query and
// the ratio; the grids' cost follows the units in range, the scan's all units.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "unit/visibility_grid.h"

namespace {

struct Dot {
    int32_t type;
    float lineOfSight;
    glm::vec2 position;
};

template <class F>
double medianNsPerQuery(F&& run, int queries) {
    std::vector<double> times;
    for (int repeat = 0; repeat < 7; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                        queries);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    constexpr float kSize = 256.0f, kSight = 4.0f;
    constexpr int kQueries = 2000;
    std::printf("%9s %14s %14s %12s %8s\n", "units", "grid ns/query", "scan ns/query", "found/query", "ratio");
    for (int n : {10000, 100000}) {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> coordinate(0.0f, kSize);
        std::vector<Dot> dots(static_cast<size_t>(n));
        for (size_t i = 0; i < dots.size(); ++i)
            dots[i] = {int32_t(i % 2), i % 2 ? 0.0f : kSight, {coordinate(random), coordinate(random)}};
        std::vector<const Dot*> elements;
        for (const Dot& d : dots) elements.push_back(&d);
        VisibilityIndex<const Dot*> index;
        index.setVisibleTypes(0, {1}, kSight);
        const auto position = [](const Dot* d) { return d->position; };
        index.rebuild(
            elements, [](const Dot* d) { return d->type; }, [](const Dot* d) { return d->lineOfSight; }, position);
        const auto& entry = *index.find(0);

        std::vector<const Dot*> found;
        size_t gridFound = 0, scanFound = 0;
        const double grid = medianNsPerQuery(
            [&] {
                gridFound = 0;
                for (int q = 0; q < kQueries; ++q) {
                    found.clear();
                    index.query(entry, dots[size_t(2 * q)].position, kSight, {kSize, kSize}, position, found);
                    gridFound += found.size();
                }
            },
            kQueries);
        const double scan = medianNsPerQuery(
            [&] {
                scanFound = 0;
                for (int q = 0; q < kQueries; ++q) {
                    found.clear();
                    const glm::vec2 p = dots[size_t(2 * q)].position;
                    for (const Dot* d : elements) {
                        if (d->type != 1) continue;
                        const glm::vec2 e = d->position - p;
                        if (e.x * e.x + e.y * e.y <= kSight * kSight) found.push_back(d);
                    }
                    scanFound += found.size();
                }
            },
            kQueries);
        if (gridFound != scanFound) std::printf("(the grid found %zu, the scan %zu)\n", gridFound, scanFound);
        std::printf("%9d %14.0f %14.0f %12.2f %7.0fx\n", n, grid, scan, double(gridFound) / kQueries, scan / grid);
    }
    return 0;
}
