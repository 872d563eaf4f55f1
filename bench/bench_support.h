// What every bench program shares: the modules' paths, a GL context made
// current, named parameter settings, and the rows of the one results table
// (markdown, printed on stdout; progress goes to stderr).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/gl_context.h"
#include "host/instance.h"
#include "host/module.h"

namespace pwbench {

std::string sourceModulePath();
std::string effectModulePath();

// A 4.1 core context, current on this thread; exits the program when there is none.
std::unique_ptr<pw::host::GlContext> currentContext();
// Loads a module or exits.
std::shared_ptr<pw::host::Module> loadModule(const std::string& path);
// An instance on the current context or exits.
std::unique_ptr<pw::host::Instance> instantiate(const std::shared_ptr<pw::host::Module>& module, uint32_t width,
                                                uint32_t height);

// One parameter change by name: an option label (text) or a float value.
struct Setting {
    std::string name;
    std::string label;  // empty: use value
    float value = 0.0f;
};
using Settings = std::vector<Setting>;
Setting option(std::string name, std::string label);
Setting number(std::string name, float value);
// Applies the settings; false (and a message on stderr) when one is refused.
bool apply(pw::host::Instance& instance, const Settings& settings);

// The results table: | Measure | Median | Spread | x floor | Target | Result |
struct Row {
    std::string measure, median, spread, ratio, target, result;
};
void printRow(const Row& row);
std::string fixed(double v, int decimals);

// Median and quartiles of a sample (copied, sorted).
struct Stats {
    double median = 0.0, p25 = 0.0, p75 = 0.0;
};
Stats stats(std::vector<double> v);

}  // namespace pwbench
