#pragma once
// A Google Benchmark reporter that prints as the console one does and keeps
// the median real time per iteration (ns) of every repeated benchmark, keyed
// "Function/args", for the ratios a benchmark prints at its end.
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class MedianCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime() * 1000.0;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};
