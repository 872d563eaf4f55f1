// pw-bench-compile: what the first GL set-up of each module costs on a fresh
// context, with Mesa's shader cache off so every build is a cold one: each
// glCompileShader and glLinkProgram timed by the counting layer (a variant is
// a vertex compile, a fragment compile and a link, in slot order), the whole
// set-up, and the first frame of each variant, where llvmpipe turns the
// linked shader into machine code (its JIT), against a steady frame.
//
// Usage: pw-bench-compile [--repeats N]
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/counting.h"
#include "host/render_target.h"

namespace {

using namespace pwbench;
using pw::host::RenderTarget;

constexpr uint32_t kW = 1920, kH = 1080;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct VariantTimes {
    std::vector<double> vertex, fragment, link, firstFrame, steadyFrame;
};

struct ModuleTimes {
    std::vector<double> setup;
    std::vector<VariantTimes> variants;
};

struct Variant {
    Settings settings;  // what makes a frame use it
};

void emit(const std::string& measure, const std::vector<double>& v, const std::string& detail) {
    const Stats s = stats(v);
    Row r;
    r.measure = measure;
    r.median = fixed(s.median, 1) + " ms";
    r.spread =
        detail.empty() ? fixed(s.p25, 1) + "-" + fixed(s.p75, 1) + " (IQR, " + std::to_string(v.size()) + ")" : detail;
    r.ratio = "-";
    r.target = "report";
    r.result = "-";
    printRow(r);
}

// One cold GL set-up on a new context, then the first and a steady frame per variant.
void measure(const std::string& path, const std::vector<Variant>& variants, ModuleTimes& out) {
    auto context = currentContext();
    auto target = RenderTarget::create(kW, kH);
    std::vector<uint8_t> pixels(size_t{kW} * kH * 4, 90);
    auto input = pw::host::InputTexture::create(kW, kH, pixels.data());
    if (!target || !input) std::exit(2);
    auto module = loadModule(path);
    takeBuildTimings();
    const double t0 = nowMs();
    auto instance = instantiate(module, kW, kH);
    out.setup.push_back(nowMs() - t0);
    const std::vector<BuildTiming> builds = takeBuildTimings();
    out.variants.resize(variants.size());
    // Each variant: vertex compile, fragment compile, link.
    size_t v = 0;
    for (const BuildTiming& b : builds) {
        if (v >= out.variants.size()) break;
        VariantTimes& t = out.variants[v];
        if (b.link) {
            t.link.push_back(b.milliseconds);
            ++v;
        } else if (b.stage == GL_VERTEX_SHADER) {
            t.vertex.push_back(b.milliseconds);
        } else {
            t.fragment.push_back(b.milliseconds);
        }
    }
    const std::vector<const FFGLTextureStruct*> inputs = {&input->desc()};
    double time = 0.0;
    for (size_t i = 0; i < variants.size(); ++i) {
        apply(*instance, variants[i].settings);
        auto frame = [&] {
            instance->setTime(time += 1.0 / 60.0);
            glFinish();
            const double f0 = nowMs();
            instance->processFrame(*target, inputs);
            glFinish();
            return nowMs() - f0;
        };
        out.variants[i].firstFrame.push_back(frame());
        frame();
        out.variants[i].steadyFrame.push_back(frame());
    }
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = 3;
    if (argc > 2 && std::strcmp(argv[1], "--repeats") == 0) repeats = std::max(1, std::atoi(argv[2]));
    // Cold builds: Mesa would otherwise take the second run's shaders from disk.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);

    struct Plan {
        const char* name;
        std::string path;
        std::vector<Variant> variants;
        std::vector<std::string> labels;
    };
    const std::vector<Plan> plans = {
        {"source", sourceModulePath(), {{{}}}, {"variant 0"}},
        {"effect",
         effectModulePath(),
         {{{}}, {{option("Source Color", "Own Style")}}},
         {"variant 0 (no Source Color)", "variant 1 (Source Color)"}},
    };
    for (const Plan& p : plans) {
        ModuleTimes times;
        for (int r = 0; r < repeats; ++r) measure(p.path, p.variants, times);
        emit(std::string("First GL set-up, ") + p.name + " (all variants, cold)", times.setup, "");
        for (size_t v = 0; v < times.variants.size(); ++v) {
            const VariantTimes& t = times.variants[v];
            std::vector<double> total;
            for (size_t i = 0; i < t.link.size(); ++i) {
                total.push_back((i < t.vertex.size() ? t.vertex[i] : 0.0) +
                                (i < t.fragment.size() ? t.fragment[i] : 0.0) + t.link[i]);
            }
            const std::string label = std::string("Compile + link, ") + p.name + " " + p.labels[v];
            emit(label, total,
                 "vertex " + fixed(stats(t.vertex).median, 1) + ", fragment " + fixed(stats(t.fragment).median, 1) +
                     ", link " + fixed(stats(t.link).median, 1) + " ms");
            std::vector<double> jit;
            for (size_t i = 0; i < t.firstFrame.size(); ++i) jit.push_back(t.firstFrame[i] - t.steadyFrame[i]);
            emit(std::string("First frame over a steady one (llvmpipe JIT), ") + p.name + " " + p.labels[v], jit,
                 "first " + fixed(stats(t.firstFrame).median, 1) + ", steady " + fixed(stats(t.steadyFrame).median, 1) +
                     " ms");
        }
    }
    return 0;
}
