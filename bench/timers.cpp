// Cost of firing one timer against the number of timers pending in the same
// store. Every pass advances the clock by 1 ms so that exactly one looping
// timer (out of N, due times spread over N ms) falls due, fires a Python
// no-op and goes back in. Printed as growth against the 10-timer case.

#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/timer.h"
#include "core/timer_manager.h"

namespace py = pybind11;

namespace {

void firePending(benchmark::State& state) {
    const int32_t pending = static_cast<int32_t>(state.range(0));
    const py::function noop = py::eval("lambda: None");
    TimerManager::TimerList list;
    TimerManager::TimerMap map;
    for (int32_t i = 0; i < pending; ++i) {
        auto timer = std::make_shared<Timer>();
        timer->callback = noop;
        timer->tickRate = pending;
        timer->loop = true;
        map.emplace(i, timer);
    }
    int64_t now = 0;
    for (auto _ : state) {
        ++now;
        TimerManager::processTimers(list, map, now);
    }
    state.SetItemsProcessed(state.iterations());
    if (static_cast<int32_t>(map.size()) != pending) state.SkipWithError("timers lost");
}

BENCHMARK(firePending)->Arg(10)->Arg(1000)->Arg(100000);

// Console output plus the growth of the per-timer cost against the first run.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    GrowthReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            results.emplace_back(run.benchmark_name(), run.GetAdjustedRealTime());
        }
    }

    void printGrowth() const {
        if (results.empty()) return;
        const double base = results.front().second;
        std::printf("\ncost per timer fired, growth against %s:\n", results.front().first.c_str());
        for (const auto& [name, ns] : results) std::printf("  %-24s %9.1f ns  x%.2f\n", name.c_str(), ns, ns / base);
    }

private:
    std::vector<std::pair<std::string, double>> results;
};

}  // namespace

int main(int argc, char** argv) {
    py::scoped_interpreter interpreter;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGrowth();
    benchmark::Shutdown();
    return 0;
}
