// Google Benchmark as the table programs run it: five repetitions reported
// as aggregates, its own report on stderr, and each benchmark's median and
// standard deviation (wall time) kept for the table rows.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pwbench {

struct RepeatedRun {
    double median = 0.0, stddev = 0.0;
    std::string unit;  // of median and stddev: "ns", "us", "ms" or "s"
    bool failed = false;
};

struct RepeatedRuns {
    std::map<std::string, RepeatedRun> byName;
    std::vector<std::string> order;  // the names, in the order they ran
};

// Runs the benchmarks registered in the program with its command line.
RepeatedRuns runRepeated(int argc, char** argv);

}  // namespace pwbench
