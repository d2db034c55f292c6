// The plot layer's cost per frame for one series of 1,000 and 100,000
// points, against drawing the same points with one ImDrawList::AddPolyline
// in the same kind of frame. Both run in a bare Dear ImGui context (draw
// lists only, no renderer). Prints the median ratios at the end.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui/plot_layer.h"

namespace {

struct Series {
    std::vector<float> xs, ys;
};

Series series(int n) {
    Series s;
    for (int i = 0; i < n; ++i) {
        s.xs.push_back(static_cast<float>(i));
        s.ys.push_back(16.0f + 4.0f * std::sin(i * 0.01f));
    }
    return s;
}

template <class Body>
void frame(Body&& body) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(350, 250));
    ImGui::Begin("plot", nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
    ImGui::Render();
}

void PlotLayer(benchmark::State& state) {
    const Series s = series(static_cast<int>(state.range(0)));
    const double xMax = s.xs.back();
    for (auto _ : state) {
        frame([&] {
            plot::setNextPlotLimits(0, xMax, 0, 20, ImGuiCond_Always);
            if (plot::beginPlot("p", nullptr, nullptr, ImVec2(-1, -1), plot::NoTitle, plot::NoTickLabels)) {
                plot::plotLine("ms", s.xs.data(), s.ys.data(), static_cast<int>(s.xs.size()));
                plot::endPlot();
            }
        });
    }
}

// The pixels the plot layer computes, drawn with one polyline.
void AddPolyline(benchmark::State& state) {
    const Series s = series(static_cast<int>(state.range(0)));
    std::vector<ImVec2> points(s.xs.size());
    const float xScale = 330.0f / s.xs.back();
    for (size_t i = 0; i < points.size(); ++i) points[i] = ImVec2(10 + s.xs[i] * xScale, 230 - s.ys[i] * 10.0f);
    const ImU32 color = IM_COL32(70, 150, 250, 255);
    for (auto _ : state) {
        frame([&] { ImGui::GetWindowDrawList()->AddPolyline(points.data(), static_cast<int>(points.size()), color, 0, 1.0f); });
    }
}

BENCHMARK(PlotLayer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(AddPolyline)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Keeps the median real time per iteration of every benchmark, by name.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1024, 768);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // as the OpenGL3 backend sets it
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    plot::createContext();

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto get = [&](const std::string& name) {
        auto it = collector.times.find(name);
        return it == collector.times.end() ? std::nan("") : it->second;
    };
    for (const char* n : {"1000", "100000"}) {
        const double layer = get(std::string("PlotLayer/") + n), direct = get(std::string("AddPolyline/") + n);
        std::printf("plot layer / AddPolyline, %s points: %.2f (%.1f us against %.1f us per frame, medians of 9)\n", n,
                    layer / direct, layer, direct);
    }
    plot::destroyContext();
    ImGui::DestroyContext();
    benchmark::Shutdown();
    return 0;
}
