// Cost per unit of the unit manager's simulation step for 1,000, 10,000 and
// 100,000 units that all move (wrapping around a 256 x 256 terrain) and
// animate (five frames of 40 ms per direction), against a plain loop doing
// the same arithmetic over a flat array: move, wrap, the navigation flag, the
// bilinear height and a frame clock. Medians of repeated runs; printed as
// ns per unit, the ratio to the plain loop and the growth from 1,000 units.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/median_collector.h"
#include "core/context.h"
#include "core/window.h"
#include "heightmap/heightmap.h"
#include "heightmap/heightmap_mesh.h"
#include "tests/cpp/unit_fixture.h"

namespace {

// Times the manager's simulation step and a flat-array loop from identical starting units. main
// creates the window, hilly terrain and sprites that the benchmarks use, then reads the collected
// medians to print per-unit costs, their ratio and the growth with unit count. starts() feeds both
// benchmarks, and PlainLoop reads heights and navigation flags straight from the terrain that
// Step's manager was given.
constexpr int cells = 256;
constexpr int32_t stepMs = 16;

std::unique_ptr<Context> engine;
std::shared_ptr<Window> window;
std::shared_ptr<Heightmap> terrain;
std::unique_ptr<SpriteFolder> sprites;

// 256 cells have 257 vertices a side, so this returns 66,049 heights between -3 and 3. With y in
// the inner loop, vertex (x, y) sits at x * 257 + y.
std::vector<float> hills() {
    std::vector<float> h;
    for (int x = 0; x <= cells; ++x)
        for (int y = 0; y <= cells; ++y) h.push_back(std::sin(x * 0.1f) * std::cos(y * 0.07f) * 3.0f);
    return h;
}

struct Start {
    glm::vec2 position, direction;
    float speed;
};

// Reseeds on each call, so Step and PlainLoop get the same list for the same n, and a smaller n
// gives the beginning of a larger list. Each unit draws angle, x, y and speed in that order;
// reordering the draws changes every list.
std::vector<Start> starts(int64_t n) {
    std::mt19937 random(42);
    std::uniform_real_distribution<float> place(0.0f, float(cells)), angle(0.0f, 6.2831853f), pace(1.0f, 3.0f);
    std::vector<Start> out;
    for (int64_t i = 0; i < n; ++i) {
        const float a = angle(random);
        out.push_back({{place(random), place(random)}, {std::cos(a), std::sin(a)}, pace(random)});
    }
    return out;
}

void Step(benchmark::State& state) {
    auto manager = std::make_shared<DirectUnitManager>(window, terrain);
    manager->unitsCanWrapAroundWorld = true;
    auto asset = sprites->animated(25, {0.2f});
    for (const Start& s : starts(state.range(0))) {
        auto unit = manager->add(asset, s.position);
        unit->setDirection(s.direction);
        unit->setSpeed(s.speed);
    }
    // Runs outside the timed loop, which keeps the one-off merge out of the measured steps.
    manager->updateSimulation(stepMs);  // merges the new units
    for (auto _ : state) manager->updateSimulation(stepMs);
    state.counters["units"] = double(state.range(0));
}

// The same work over a flat array, without units, targets or callbacks.
void PlainLoop(benchmark::State& state) {
    struct Record {
        glm::vec3 position;
        float speed;
        glm::vec2 direction;
        int32_t frame, time;
    };
    std::vector<Record> records;
    // Heights start at 0 and take the terrain's value with the first accepted move.
    for (const Start& s : starts(state.range(0))) records.push_back({glm::vec3(s.position, 0.0f), s.speed, s.direction, 0, 0});
    const std::vector<float>& heights = terrain->heights;
    const std::vector<bool>& navigation = terrain->navigation;
    const glm::ivec2 nbVertices = terrain->nbVertices;
    const float W = float(cells), H = float(cells), dt = float(stepMs) / 1000.0f;
    for (auto _ : state) {
        for (Record& r : records) {
            glm::vec2 p = glm::vec2(r.position) + (r.direction * r.speed) * dt;
            // One correction per axis is enough: at a speed of at most 3, a 16 ms step covers no
            // more than 0.048. For example, -0.02 becomes 255.98.
            if (p.x < 0.0f) p.x += W; else if (p.x > W) p.x -= W;
            if (p.y < 0.0f) p.y += H; else if (p.y > H) p.y -= H;
            // The bounds test must precede the lookup, as it keeps the index inside the grid. Cell
            // (3, 10) is flag 3 * 256 + 10 = 778. If the cell is not navigable the record stays
            // put, but its frame clock still runs.
            if (p.x >= 0.0f && p.y >= 0.0f && p.x < W && p.y < H &&
                navigation[size_t(int(p.x) * cells + int(p.y))])
                r.position = glm::vec3(p, HeightmapMesh::bilinearHeight(heights.data(), nbVertices, p));
            // A single subtraction suffices because a step is shorter than a frame. From 0 the
            // clock reads 16, 32, then 48, which becomes 8 and advances the frame; two steps later
            // it hits 40 and advances again.
            r.time += stepMs;
            if (r.time >= 40) {
                r.time -= 40;
                r.frame = (r.frame + 1) % 5;
            }
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
}

// Both registrations need the same sizes, since main pairs them by count, and microseconds, which
// MedianCollector converts to nanoseconds.
BENCHMARK(Step)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(9)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(9)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine = std::make_unique<Context>();
    window = std::make_shared<Window>(glm::ivec4(0, 0, 64, 64), SDL_WINDOW_HIDDEN);
    terrain = std::make_shared<Heightmap>(window, glm::ivec2(cells, cells), hills());
    sprites = std::make_unique<SpriteFolder>();

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // NaN stands in for a benchmark that was filtered out, so the table still prints.
    const auto get = [&](const std::string& name) {
        const auto it = collector.medians.find(name);
        return it == collector.medians.end() ? std::nan("") : it->second;
    };
    std::printf("\nunits     step ns/unit   plain ns/unit   step / plain\n");
    double first = 0.0;
    for (int n : {1000, 10000, 100000}) {
        const double step = get("Step/" + std::to_string(n)) / n, plain = get("PlainLoop/" + std::to_string(n)) / n;
        // The per-unit cost at 1,000 is the base for growth: 20 ns here and 24 ns at 100,000 print
        // 1.20.
        if (n == 1000) first = step;
        std::printf("%6d    %10.1f    %12.1f    %10.2f\n", n, step, plain, step / plain);
    }
    const double last = get("Step/100000") / 100000;
    std::printf("per-unit growth 1,000 -> 100,000: %.2f (linear gives 1.0; aim within 1.3)\n", last / first);
    // The median is for the whole step in nanoseconds, so the 4 ms aim equals 40 ns per unit.
    std::printf("step of 100,000 units: %.2f ms (aim under 4 ms)\n", get("Step/100000") / 1e6);

    // Everything goes before the engine, which was created first.
    sprites.reset();
    terrain.reset();
    window.reset();
    engine.reset();
    return 0;
}
