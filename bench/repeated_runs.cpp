/*
 * Runs the registered benchmarks with fixed repetition flags and collects their medians and
 * deviations on the way to the console report. The flags go in ahead of the caller's, a reporter
 * sees each group of results as it is printed, and what it gathered is returned once the run is
 * over.
 */
#include "bench/repeated_runs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>

namespace pwbench {
namespace {

const char* unitName(benchmark::TimeUnit u) {
    switch (u) {
        case benchmark::kNanosecond: return "ns";
        case benchmark::kMicrosecond: return "us";
        case benchmark::kMillisecond: return "ms";
        default: return "s";
    }
}

// Shows Google Benchmark's own report and keeps the aggregates for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name;
            // The aggregates of one benchmark arrive as separate runs, so the entry is made by the
            // first and filled in by the others.
            RepeatedRun& out = runs_.byName[name];
            if (r.error_occurred) out.failed = true;
            if (r.aggregate_name == "median") out.median = r.GetAdjustedRealTime();
            if (r.aggregate_name == "stddev") out.stddev = r.GetAdjustedRealTime();
            out.unit = unitName(r.time_unit);
            // The map sorts by name, so the running order is kept apart, with each name entered
            // once.
            if (std::find(runs_.order.begin(), runs_.order.end(), name) == runs_.order.end())
                runs_.order.push_back(name);
        }
    }
    RepeatedRuns runs_;
};

}  // namespace

RepeatedRuns runRepeated(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5";
    std::string agg = "--benchmark_report_aggregates_only=true";
    // Placed right after the program's name, so that the same flag given on the command line is
    // parsed later and wins.
    args.insert(args.begin() + 1, {reps.data(), agg.data()});
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    TableReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.runs_;
}

}  // namespace pwbench
