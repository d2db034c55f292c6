// Terrain mesh costs: a full vertex rebuild from 128^2 to 1024^2 cells, an
// index-only rebuild against a full one, and drawing a 512^2 terrain against
// a bare draw of the same vertex buffer. Prints the ratios at the end.
//
// Run with SDL_VIDEODRIVER=offscreen and ZIRV_SOURCE_PATH set to the source tree.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/context.h"
#include "core/window.h"
#include "heightmap/heightmap.h"
#include "opengl/camera.h"

namespace {

// main creates the engine before the window and releases them in reverse order.
std::unique_ptr<Context> engine;
std::shared_ptr<Window> window;

// Heights for the (n + 1)^2 corners of n x n cells, x in the outer loop, so corner (x, y) is at x
// * (n + 1) + y. It is the same surface as in bench/bare_terrain.cpp; n = 512 gives 263,169
// values.
std::vector<float> hills(int n) {
    std::vector<float> h;
    h.reserve(size_t(n + 1) * (n + 1));
    for (int x = 0; x <= n; ++x)
        for (int y = 0; y <= n; ++y) h.push_back(3.0f * std::sin(x * 0.11f) * std::cos(y * 0.07f));
    return h;
}

// Uses the global window, so it can be called only after main has created it.
std::unique_ptr<Heightmap> terrain(int n) {
    return std::make_unique<Heightmap>(window, glm::ivec2(n), hills(n));
}

// The process total so far; callers subtract an earlier reading.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void VertexRebuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto hm = terrain(n);
    float h = 0.0f;
    for (int i = 0; i < 2; ++i) {  // the reused storage reaches its size
        // The height grows by 0.5 each time, so every update follows a real change of the centre
        // corner.
        hm->setHeight({n / 2, n / 2}, h += 0.5f);
        hm->update(0, nullptr);
    }
    // Taken after the two untimed rebuilds, so the faults of first filling the storage aren't
    // counted.
    const long faults = minorFaults();
    for (auto _ : state) {
        hm->setHeight({n / 2, n / 2}, h += 0.5f);
        hm->update(0, nullptr);
        // Makes the iteration include the GL work of the rebuild, not just its submission.
        glFinish();
    }
    state.counters["cells"] = double(n) * n;
    // kAvgIterations divides the difference by the iteration count, so the report shows faults per
    // rebuild.
    state.counters["faults"] = benchmark::Counter(double(minorFaults() - faults), benchmark::Counter::kAvgIterations);
}

void IndexRebuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto hm = terrain(n);
    int id = 0;
    for (auto _ : state) {
        // Flips between 1 and 0, so each update sees a texture change and no height change. That
        // is what separates this case from VertexRebuild.
        hm->setTextureID({n / 2, n / 2}, id ^= 1);
        hm->update(0, nullptr);
        glFinish();
    }
}

// A map view from above: x and y from 0 to n fill the viewport, and the depth range of -50 to 50
// easily holds heights within ±3. The camera is static, so the returned reference stays valid, but
// a later call with another n changes it for earlier callers too.
Camera& topCamera(int n) {
    static Camera camera;
    camera.viewProjection = glm::ortho(0.0f, float(n), 0.0f, float(n), -50.0f, 50.0f);
    return camera;
}

void Draw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto hm = terrain(n);
    Camera& camera = topCamera(n);
    for (auto _ : state) {
        // Cleared in every iteration here and in BareDraw, so the cost is on both sides of the
        // ratio. It also stops depth left by the previous iteration from affecting the next.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        hm->render(&camera);
        glFinish();
    }
}

// The same program, uniforms and vertex buffer drawn with one glDrawArrays.
void BareDraw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto hm = terrain(n);
    Camera& camera = topCamera(n);
    // Takes the heightmap's own program, so both sides run the same shaders and the difference is
    // what render does around the draw.
    const GLuint p = hm->program.id;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "MVP"), 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
        glUniform3f(glGetUniformLocation(p, "originOffset"), 0, 0, 0);
        glUniform1i(glGetUniformLocation(p, "useColor"), 1);
        glUniform1i(glGetUniformLocation(p, "noNormal"), 0);
        glBindVertexArray(hm->vertexArray.id);
        // Six vertices a cell without indices: 1,572,864 for n = 512.
        glDrawArrays(GL_TRIANGLES, 0, 6 * n * n);
        glBindVertexArray(0);
        glUseProgram(0);
        glFinish();
    }
}

// Seven repetitions with just the aggregates reported, so the collector gets a median per size
// instead of single runs. The four sizes each double the last and so give three ratios.
BENCHMARK(VertexRebuild)
    ->Arg(128)->Arg(256)->Arg(512)->Arg(1024)
    ->Repetitions(7)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IndexRebuild)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(Draw)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BareDraw)->Arg(512)->Unit(benchmark::kMillisecond);

// Keeps the real time per iteration of every run by name: the median of the
// repetitions where a benchmark repeats.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
            // The key is built from function name and argument because an aggregate's full name
            // carries extra suffixes. This gives "VertexRebuild/512", the form main looks up.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine = std::make_unique<Context>();
    // Comes after the engine and before any benchmark, since terrain passes this window to each
    // heightmap.
    window = std::make_shared<Window>(glm::ivec4(0, 0, 1024, 768), SDL_WINDOW_HIDDEN);
    glViewport(0, 0, 1024, 768);

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto& t = collector.times;
    // A benchmark that was filtered out gives NaN, so its ratios print as nan while the others
    // still come out.
    auto get = [&](const char* name) {
        auto it = t.find(name);
        return it == t.end() ? std::nan("") : it->second;
    };
    const double v512 = get("VertexRebuild/512");
    const double i512 = get("IndexRebuild/512");
    const double draw = get("Draw/512"), bare = get("BareDraw/512");
    std::printf("\n");
    // Compares 256 with 128, 512 with 256 and 1024 with 512. Medians of 2.5 and 10 ms, for
    // example, would print 4.00.
    for (int n = 128; n < 1024; n *= 2) {
        const std::string small = "VertexRebuild/" + std::to_string(n), large = "VertexRebuild/" + std::to_string(2 * n);
        std::printf("vertex rebuild %d^2 / %d^2: %.2f (4x the cells; linear gives 4, goal within 1.1x: <= 4.4)\n",
                    2 * n, n, get(large.c_str()) / get(small.c_str()));
    }
    std::printf("index-only rebuild / full vertex rebuild at 512^2: %.3f (target well under 0.5)\n", i512 / v512);
    std::printf("heightmap draw / bare glDrawArrays at 512^2: %.3f\n", draw / bare);

    // The window is let go while the engine still exists, the reverse of their creation.
    window.reset();
    engine.reset();
    benchmark::Shutdown();
    return 0;
}
