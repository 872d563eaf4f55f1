/*
 * Gives the bench programs their setup, parameter changes, statistics and table output. Setup
 * helpers end the program with status 2 and a message on stderr, so callers get usable objects
 * without checking. apply() instead reports failure to its caller, who can give up one measurement
 * and go on.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pwbench {

std::string sourceModulePath() {
    return PW_SOURCE_MODULE;
}
std::string effectModulePath() {
    return PW_EFFECT_MODULE;
}

std::unique_ptr<pw::host::GlContext> currentContext() {
    auto created = pw::host::GlContext::create();
    // Two failures share this branch: no context at all, which carries its own error, and one that
    // cannot be made current, for which EGL is asked.
    if (!created || !(*created)->makeCurrent()) {
        std::fprintf(stderr, "bench: no OpenGL 4.1 core context: %s\n",
                     created ? pw::host::GlContext::eglErrorText().c_str() : created.error().c_str());
        std::exit(2);
    }
    return std::move(*created);
}

std::shared_ptr<pw::host::Module> loadModule(const std::string& path) {
    auto module = pw::host::Module::load(path);
    if (!module) {
        std::fprintf(stderr, "bench: %s\n", module.error().c_str());
        std::exit(2);
    }
    return *module;
}

std::unique_ptr<pw::host::Instance> instantiate(const std::shared_ptr<pw::host::Module>& module, uint32_t width,
                                                uint32_t height) {
    auto instance = pw::host::Instance::create(module, width, height);
    if (!instance) {
        std::fprintf(stderr, "bench: %s\n", instance.error().c_str());
        std::exit(2);
    }
    return std::move(*instance);
}

// The label must not be empty, because apply() would then send the number 0.0 instead.
Setting option(std::string name, std::string label) {
    return {std::move(name), std::move(label), 0.0f};
}
Setting number(std::string name, float value) {
    return {std::move(name), {}, value};
}

// Settings go in list order and stop at the first refusal; those before it stay applied.
bool apply(pw::host::Instance& instance, const Settings& settings) {
    for (const Setting& s : settings) {
        const uint32_t r =
            s.label.empty() ? instance.setFloatNamed(s.name, s.value) : instance.setOptionNamed(s.name, s.label);
        if (r != ffgl::kSuccess) {
            std::fprintf(stderr, "bench: cannot set %s: %s\n", s.name.c_str(), instance.lastError().c_str());
            return false;
        }
    }
    return true;
}

void printRow(const Row& r) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", r.measure.c_str(), r.median.c_str(), r.spread.c_str(),
                r.ratio.c_str(), r.target.c_str(), r.result.c_str());
    // Flushed so each row appears once it is measured, even when stdout is a pipe.
    std::fflush(stdout);
}

std::string fixed(double v, int decimals) {
    char buf[64];
    // Rounds to the given decimals: 2.345 with 1 gives 2.3. Text beyond 63 characters is cut.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

Stats stats(std::vector<double> v) {
    Stats s;
    // Zeros for an empty sample; size() - 1 below would wrap around.
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    // Interpolates between neighbours. For 10, 20, 30, 40 the median's position is 1.5, giving 25,
    // and p25's is 0.75, giving 17.5. The last element has no right neighbour and is returned as
    // it is.
    auto at = [&](double q) {
        const double pos = q * static_cast<double>(v.size() - 1);
        const size_t i = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(i);
        return i + 1 < v.size() ? v[i] * (1.0 - f) + v[i + 1] * f : v[i];
    };
    s.median = at(0.5);
    s.p25 = at(0.25);
    s.p75 = at(0.75);
    return s;
}

}  // namespace pwbench
