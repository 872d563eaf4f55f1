// pw-bench-invariants: what a steady frame must never do, counted rather than
// timed: heap allocations, uniform look-ups and shader compiles, with the
// number of GL calls per frame alongside; and what a second instance's GL
// set-up compiles on a context where the programs exist already. Counting
// starts once frames have stopped building programs (a module may build them
// on demand, in its first frames).
//
// The counting layers (counting.h) sit in this executable; the modules bind
// to them when they are loaded. A frame here is what a host sends every
// frame: set time, then process frame into a framebuffer bound beforehand.
//
// Usage: pw-bench-invariants [--stubbed]   (--stubbed: list the GL 1.1 symbols counted)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/counting.h"
#include "host/render_target.h"

namespace {

using namespace pwbench;
using pw::host::Instance;
using pw::host::RenderTarget;

constexpr uint32_t kW = 256, kH = 144;
// Warm-up: at least kWarmup frames, and on until kQuiet frames in a row
// built nothing, so a program built on demand is in place before counting.
constexpr int kWarmup = 20, kQuiet = 10, kMaxWarmup = 300, kFrames = 120;

struct Case {
    std::string name;
    bool effect;
    Settings settings;
    bool withSource = false;  // a source publishing on Link A beside it
};

GlCounters gBefore, gAfter;

void emit(const std::string& measure, uint64_t value, const std::string& detail, bool mustBeZero) {
    Row r;
    r.measure = measure;
    r.median = std::to_string(value);
    r.spread = detail;
    r.ratio = "-";
    r.target = mustBeZero ? "0" : "report";
    r.result = mustBeZero ? (value == 0 ? "ok" : "MISSED") : "-";
    printRow(r);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--stubbed") == 0) {
        for (const std::string& s : stubbedGlSymbols()) std::printf("%s\n", s.c_str());
        return 0;
    }
    auto context = currentContext();
    auto target = RenderTarget::create(kW, kH);
    std::vector<uint8_t> pixels(size_t{kW} * kH * 4, 100);
    auto input = pw::host::InputTexture::create(kW, kH, pixels.data());
    if (!target || !input) return 2;
    auto sourceModule = loadModule(sourceModulePath());
    auto effectModule = loadModule(effectModulePath());
    notePluginModules();

    // The counters see the modules: their construction allocates, their GLEW asks us.
    const AllocCounts a0 = allocCounts();
    auto first = instantiate(sourceModule, kW, kH);
    const AllocCounts a1 = allocCounts();
    if (!glLayerSeenLookups() || a1.plugin == a0.plugin) {
        std::fprintf(stderr, "invariants: the counting layers do not see the modules (GL %d, heap %llu)\n",
                     glLayerSeenLookups() ? 1 : 0, static_cast<unsigned long long>(a1.plugin - a0.plugin));
        return 3;
    }
    std::fprintf(stderr, "invariants: a source's instantiate allocated %llu times in the module: counters live\n",
                 static_cast<unsigned long long>(a1.plugin - a0.plugin));

    const std::vector<const FFGLTextureStruct*> inputs = {&input->desc()};
    const std::vector<Case> cases = {
        {"source, Combo Split", false, {}},
        {"source, Solid", false, {option("Style", "Solid")}},
        {"source, Gradient with motion blur",
         false,
         {option("Style", "Gradient"), number("Speed", 1.0f), number("Count", 1.0f), number("Softness", 0.0f)}},
        {"source, 7 Color Run", false, {option("Style", "7 Color"), option("Mode", "Run")}},
        {"source, 7 Color Run on Strip H with LED Pixels",
         false,
         {option("Style", "7 Color"), option("Mode", "Run"), option("Layout", "Strip H"),
          number("LED Pixels", 0.4924f)}},
        {"effect at defaults", true, {}},
        {"effect Exposure + Saturation + Hue Rotate",
         true,
         {number("Exposure", 0.7f), number("Saturation", 0.7f), number("Hue Rotate", 0.25f)}},
        {"effect all stages + Gradient Map",
         true,
         {number("Color Mix", 0.5f), number("Invert RGB", 1.0f), number("Exposure", 0.7f), number("Contrast", 0.7f),
          number("Darken", 0.3f), number("Gamma", 0.7f), number("R", 0.7f), number("Temperature", 0.7f),
          number("Tint", 0.7f), number("Saturation", 0.7f), number("Hue Rotate", 0.25f), number("Mix Colorize", 0.5f),
          number("Blackout", 0.3f), option("Map Mode", "Gradient Map")}},
        {"effect Own Style, 7 Color Run",
         true,
         {option("Source Color", "Own Style"), option("Style", "7 Color"), option("Mode", "Run")}},
        {"effect following a source", true, {option("Source Color", "Follow A")}, true},
    };

    for (const Case& c : cases) {
        auto instance = instantiate(c.effect ? effectModule : sourceModule, kW, kH);
        std::unique_ptr<Instance> source;
        if (c.withSource) source = instantiate(sourceModule, kW, kH);
        if (!apply(*instance, c.settings)) return 2;
        const FFGLTextureStruct* const* in = c.effect ? inputs.data() : nullptr;
        const uint32_t inCount = c.effect ? 1u : 0u;
        double time = 0.0;
        uint64_t failures = 0;
        AllocCounts allocs{};
        auto frame = [&](bool counted) {
            time += 1.0 / 60.0;
            if (source) {
                source->setTime(time);
                source->processFrame(*target);
            }
            target->bind();
            const AllocCounts before = allocCounts();
            if (counted) readGlCounters(gBefore);
            keepOtherCallers(counted);
            instance->setTime(time);
            if (instance->processFrame(target->framebuffer(), in, inCount) != ffgl::kSuccess) ++failures;
            keepOtherCallers(false);
            if (counted) {
                readGlCounters(gAfter);
                const AllocCounts after = allocCounts();
                allocs.all += after.all - before.all;
                allocs.plugin += after.plugin - before.plugin;
            }
            RenderTarget::unbind();
        };
        takeBuildTimings();
        int warmup = 0, quiet = 0;
        size_t warmupBuilds = 0;
        while (warmup < kMaxWarmup && (warmup < kWarmup || quiet < kQuiet)) {
            frame(false);
            ++warmup;
            const size_t built = takeBuildTimings().size();
            warmupBuilds += built;
            quiet = built == 0 ? quiet + 1 : 0;
        }
        // GL calls are counted frame by frame and summed.
        GlCounters total{};
        for (int i = 0; i < kFrames; ++i) {
            frame(true);
            for (int k = 0; k < kMaxGlNames; ++k) total.calls[k] += gAfter.calls[k] - gBefore.calls[k];
        }
        if (failures != 0) {
            std::fprintf(stderr, "invariants: %s: %llu frames failed\n", c.name.c_str(),
                         static_cast<unsigned long long>(failures));
        }
        static const GlCounters zero{};
        const GlCallSummary gl = summarise(zero, total);
        const GlCallSummary perFrame = summarise(zero, total, kFrames);
        const std::string head = "Steady frames, " + c.name + ": ";
        const std::string in120 = " in " + std::to_string(kFrames) + " frames";
        const std::string others = takeOtherCallers();
        // Ours to keep at 0: what the modules' code allocates; the rest is named.
        emit(head + "heap allocations by plug-in code" + in120, allocs.plugin,
             "all in the calls " + std::to_string(allocs.all) + (others.empty() ? "" : ": " + others), true);
        emit(head + "uniform look-ups" + in120, gl.uniformLookups, "-", true);
        emit(head + "shader compiles + links" + in120, gl.compiles + gl.links,
             "after " + std::to_string(warmup) + " warm-up frames, compiles + links in them " +
                 std::to_string(warmupBuilds),
             true);
        emit(head + "GL calls per frame", perFrame.total, perFrame.byName, false);
    }

    // A second instance on the same context: its GL set-up builds nothing.
    for (bool effect : {false, true}) {
        const auto& module = effect ? effectModule : sourceModule;
        auto keep = instantiate(module, kW, kH);
        readGlCounters(gBefore);
        auto second = instantiate(module, kW, kH);
        readGlCounters(gAfter);
        const GlCallSummary gl = summarise(gBefore, gAfter);
        emit(
            std::string("Second instance's GL set-up, ") + (effect ? "effect" : "source") + ": shader compiles + links",
            gl.compiles + gl.links, "uniform look-ups " + std::to_string(gl.uniformLookups), true);
    }
    first.reset();
    return 0;
}
