// Cost per frame of the unit selector's projection (its frame hook with an
// empty selection) and of picking the unit nearest to a point, for 1,000,
// 10,000 and 100,000 selectable units on a 256 x 256 terrain, against plain
// loops over flat arrays: the same corner projection, and a brute-force
// nearest-rectangle search over the same projected rectangles. Medians of
// repeated runs; printed as ns per unit and the ratio to the plain loop.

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
#include "opengl/camera.h"
#include "tests/cpp/unit_fixture.h"
#include "unit/unit_selection.h"
#include "unit/unit_selector.h"

namespace {

// Times the selector's per-frame projection and its nearest-unit pick, each beside a plain loop
// over the same units. main first builds the shared window, terrain and asset, which scene()
// needs, then runs the benchmarks through a MedianCollector and turns its medians into per-unit
// costs and ratios. sceneOf() hands all four benchmarks the same scene for a given unit count. The
// plain loops copy their inputs out of that scene before timing starts, and both picks rely on the
// state left by the hooks that scene() has already run.
constexpr int cells = 256;
const glm::ivec2 point(40, 30);
constexpr float maxDistance = 8.0f;

std::unique_ptr<Context> engine;
std::shared_ptr<Window> window;
std::shared_ptr<Heightmap> terrain;
std::shared_ptr<UnitAsset> asset;

// Lives on the heap, so the camera address given to the hooks in scene() is still good after the
// scene is returned.
struct Scene {
    std::shared_ptr<DirectUnitManager> manager;
    std::shared_ptr<UnitSelector> selector;
    Camera camera;
};

// n units spread over the terrain under a camera that sees most of it; one
// frame of both hooks has run.
std::unique_ptr<Scene> scene(int64_t n) {
    auto s = std::make_unique<Scene>();
    s->manager = std::make_shared<DirectUnitManager>(window, terrain);
    s->manager->baseUnitSizeFactor = 0.05f;
    // A fixed seed puts the units in the same places on every run, which keeps runs comparable.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> place(0.0f, float(cells));
    for (int64_t i = 0; i < n; ++i) s->manager->add(asset, {place(random), place(random)})->canBeSelected = true;
    s->selector = std::make_shared<UnitSelector>(window, s->manager);
    s->camera.setViewportSize({64, 64});
    s->camera.setTargetPosition({cells / 2.0f, -60.0f, 180.0f});
    // Looks from (128, -60, 180) at the terrain's centre (128, 128, 0), so the direction is (0,
    // 188, -180).
    s->camera.setTargetDirection(glm::vec3(cells / 2.0f, cells / 2.0f, 0.0f) - glm::vec3(cells / 2.0f, -60.0f, 180.0f));
    s->camera.setTargetUpVector({0, 0, 1});
    s->camera.update(0);
    s->manager->update(0, &s->camera);
    s->selector->update(0, &s->camera);
    return s;
}

std::map<int64_t, std::unique_ptr<Scene>> scenes;
// Indexing the map inserts a null pointer for a new count, and that null triggers the build. Later
// calls reuse the scene, including those for further repetitions. Callers do this ahead of their
// timed loop, so the build is not measured.
Scene& sceneOf(int64_t n) {
    auto& s = scenes[n];
    if (!s) s = scene(n);
    return *s;
}

void Project(benchmark::State& state) {
    Scene& s = sceneOf(state.range(0));
    for (auto _ : state) s.selector->update(0, &s.camera);
}

// The same projection over flat arrays of positions and corners.
void PlainProject(benchmark::State& state) {
    Scene& s = sceneOf(state.range(0));
    struct Record {
        glm::vec3 position;
        glm::vec3 corners[4];
    };
    std::vector<Record> records;
    for (const auto& u : s.manager->getAllElements()) {
        Record r{u->getPosition3(), {}};
        for (int j = 0; j < 4; ++j) r.corners[j] = u->quad.corners[j];
        records.push_back(r);
    }
    // Four slots per unit: corner 3 of unit 2 goes to slot 4 * 2 + 3 = 11.
    std::vector<glm::vec3> out(records.size() * 4);
    const glm::mat4 vp = s.camera.viewProjection, model = s.manager->getModelMatrix(s.camera);
    for (auto _ : state) {
        for (size_t i = 0; i < records.size(); ++i)
            for (int j = 0; j < 4; ++j) {
                // The position is added with w = 0 after the model matrix, so it shifts the corner
                // without being turned or scaled by that matrix.
                const glm::vec4 h = vp * (model * glm::vec4(records[i].corners[j], 1.0f) + glm::vec4(records[i].position, 0.0f));
                out[4 * i + j] = glm::vec3(h) / h.w;
            }
        // Marks the results as used and memory as read; otherwise the compiler could drop the
        // projection.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Pick(benchmark::State& state) {
    Scene& s = sceneOf(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(s.selector->getSelectableUnit(point, maxDistance));
}

// A brute-force nearest search over the same projected rectangles and depths.
void PlainPick(benchmark::State& state) {
    Scene& s = sceneOf(state.range(0));
    std::vector<glm::ivec4> rects;
    std::vector<float> depths;
    for (const auto& u : s.manager->getAllElements()) {
        rects.push_back(u->getScreenRect());
        depths.push_back(u->screenCorners[0].z);
    }
    // Keeps the nearest rectangle within maxDistance, where a distance of exactly 8 still counts.
    for (auto _ : state) {
        long best = -1;
        float bestDistance = 0.0f, bestDepth = 0.0f;
        for (size_t i = 0; i < rects.size(); ++i) {
            const float d = UnitSelection::distanceToRect(point, rects[i]);
            if (!(d <= maxDistance)) continue;
            // Equal distances go to the smaller depth: after distance 2 at depth 0.5, distance 2
            // at 0.4 wins but 3 at 0.1 does not. A full tie keeps the earlier unit.
            if (best < 0 || d < bestDistance || (d == bestDistance && depths[i] < bestDepth)) {
                best = long(i);
                bestDistance = d;
                bestDepth = depths[i];
            }
        }
        benchmark::DoNotOptimize(best);
    }
}

// MedianCollector needs the median aggregate that the repetitions yield, and its factor of 1000
// gives nanoseconds only for times in microseconds.
#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond)
BENCHMARK(Project) SIZES;
BENCHMARK(PlainProject) SIZES;
BENCHMARK(Pick) SIZES;
BENCHMARK(PlainPick) SIZES;


}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine = std::make_unique<Context>();
    window = std::make_shared<Window>(glm::ivec4(0, 0, 64, 64), SDL_WINDOW_HIDDEN);
    terrain = std::make_shared<Heightmap>(window, glm::ivec2(cells, cells));
    asset = std::make_shared<UnitAsset>(Color(200, 50, 50, 255), glm::ivec2(20, 30));
    asset->load();

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // A benchmark that did not run, for instance because of a command-line filter, gives NaN, and
    // its columns print as such.
    const auto get = [&](const std::string& name) {
        const auto it = collector.medians.find(name);
        return it == collector.medians.end() ? std::nan("") : it->second;
    };
    std::printf("\nunits   project ns/unit  plain ns/unit  ratio   pick ns/unit  brute force ns/unit  ratio   "
                "project + pick ms/frame\n");
    // Medians are nanoseconds per frame over all units: 2,000,000 at n = 100,000 is 20 ns per
    // unit, or 2 ms.
    for (int n : {1000, 10000, 100000}) {
        const std::string a = "/" + std::to_string(n);
        const double project = get("Project" + a), plainProject = get("PlainProject" + a);
        const double pick = get("Pick" + a), plainPick = get("PlainPick" + a);
        std::printf("%6d  %15.1f  %13.1f  %5.2f  %12.1f  %19.1f  %5.2f  %23.3f\n", n, project / n, plainProject / n,
                    project / plainProject, pick / n, plainPick / n, pick / plainPick, (project + pick) / 1e6);
    }

    // Releases in reverse order of creation; the scenes go first because their managers and
    // selectors were made from the window and terrain.
    scenes.clear();
    asset.reset();
    terrain.reset();
    window.reset();
    engine.reset();
    return 0;
}
