// pw-bench-cpu: what our code costs the host's thread per frame (Google
// Benchmark): the per-frame operations one by one, on a plug-in object of the
// bench's own that carries the style block, and a whole process-frame call of
// each module through the host on a 16x16 viewport, where the driver has next
// to nothing to draw. Google Benchmark's report goes to stderr; the table rows
// (median of the repetitions, wall time) to stdout.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/repeated_runs.h"
#include "core/link_table.h"
#include "core/plugin.h"
#include "host/render_target.h"
#include "styles/style_clock.h"
#include "styles/style_colors.h"
#include "styles/style_params.h"
#include "styles/style_uniforms.h"

namespace {

using namespace pwbench;

constexpr double kFrame = 1.0 / 60.0;

// A plug-in object with the style block, wired as both plug-in classes wire it.
class StyleBenchPlugin : public pw::PWPlugin {
public:
    StyleBenchPlugin() : PWPlugin(false), style(*this, table, declareParams(table)) {
        pw::updateStyleVisibility(*this, style, true, false);
    }
    void setRow(pw::StyleParam row, float v) { setFloat(style.index(row), v); }

    static constexpr pw::ParamTable<pw::StyleParam> table = pw::styleParamTable("Palette");
    pw::StyleBlock style;
    pw::StyleClock clock;
    pw::StyleSnapshot snapshot{};
};

void advanceClockCase(benchmark::State& state) {
    StyleBenchPlugin p;
    double t = 0.0;
    for (auto _ : state) {
        t += kFrame;
        p.setTime(t);
        benchmark::DoNotOptimize(p.advanceClock());
    }
}
BENCHMARK(advanceClockCase)->Name("advanceClock (after set time)");

void syncColorSlotsCase(benchmark::State& state) {
    StyleBenchPlugin p;
    const pw::PaletteColors c = pw::resolveStyleColors(p, p.style.slots(), pw::Style::ComboSplit, 1, 0);
    pw::syncColorSlots(p, p.style.slots(), c.identity, c.custom, c.count, c.colours);  // first sync writes
    for (auto _ : state) {
        benchmark::DoNotOptimize(pw::syncColorSlots(p, p.style.slots(), c.identity, c.custom, c.count, c.colours));
    }
}
BENCHMARK(syncColorSlotsCase)->Name("syncColorSlots, steady");

void updateStyleFrameCase(benchmark::State& state) {
    StyleBenchPlugin p;
    p.setRow(pw::StyleParam::Style, static_cast<float>(state.range(0)));
    for (auto _ : state) {
        pw::updateStyleFrame(p, p.style, p.clock, kFrame, 1920, 1080, p.snapshot);
        benchmark::DoNotOptimize(p.snapshot);
    }
}
BENCHMARK(updateStyleFrameCase)->Name("updateStyleFrame, Combo Split")->Arg(1);
BENCHMARK(updateStyleFrameCase)->Name("updateStyleFrame, 7 Color")->Arg(6);

// The uniform upload against a stub GL: every call lands in a function that
// does nothing, so what is left is our side of the upload.
void GLAPIENTRY stub1f(GLint, GLfloat) {}
void GLAPIENTRY stub2f(GLint, GLfloat, GLfloat) {}
void GLAPIENTRY stub1i(GLint, GLint) {}
void GLAPIENTRY stub3f(GLint, GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY stub3fv(GLint, GLsizei, const GLfloat*) {}

pw::StyleSnapshot frameSnapshot() {
    StyleBenchPlugin p;
    pw::updateStyleFrame(p, p.style, p.clock, kFrame, 1920, 1080, p.snapshot);
    pw::updateStyleFrame(p, p.style, p.clock, kFrame, 1920, 1080, p.snapshot);
    return p.snapshot;
}

void uploadStyleUniformsCase(benchmark::State& state) {
    const auto saved1f = glUniform1f;
    const auto saved2f = glUniform2f;
    const auto saved1i = glUniform1i;
    const auto saved3f = glUniform3f;
    const auto saved3fv = glUniform3fv;
    glUniform1f = stub1f;
    glUniform2f = stub2f;
    glUniform1i = stub1i;
    glUniform3f = stub3f;
    glUniform3fv = stub3fv;
    pw::StyleUniforms u;
    int32_t location = 0;
#define PW_BENCH_LOCATE(type, name, size) u.name = location++;
    PW_UNIFORMS_STYLE(PW_BENCH_LOCATE)
#undef PW_BENCH_LOCATE
    const pw::StyleSnapshot s = frameSnapshot();
    const pw::StyleUniformValues v = pw::styleUniformValues(s);
    for (auto _ : state) pw::uploadStyleUniforms(u, s, v);
    glUniform1f = saved1f;
    glUniform2f = saved2f;
    glUniform1i = saved1i;
    glUniform3f = saved3f;
    glUniform3fv = saved3fv;
}
BENCHMARK(uploadStyleUniformsCase)->Name("uploadStyleUniforms, stub GL");

void styleUniformValuesCase(benchmark::State& state) {
    const pw::StyleSnapshot s = frameSnapshot();
    for (auto _ : state) benchmark::DoNotOptimize(pw::styleUniformValues(s));
}
BENCHMARK(styleUniformValuesCase)->Name("styleUniformValues");

pw::LinkTable gTable;  // zero-initialised: a valid, empty table

void publishLinkCase(benchmark::State& state) {
    pw::writeLinkHeader(gTable);
    const pw::StyleSnapshot s = frameSnapshot();
    const int owner = 0;
    double now = 1.0;
    for (auto _ : state) {
        now += kFrame;
        pw::publishLink(&gTable, 0, &owner, s, now);
    }
    pw::releaseLinks(&gTable, &owner);
}
BENCHMARK(publishLinkCase)->Name("publishLink");

void readLinkCase(benchmark::State& state) {
    pw::writeLinkHeader(gTable);
    const int owner = 0;
    pw::publishLink(&gTable, 1, &owner, frameSnapshot(), 1.0);
    pw::StyleSnapshot copy{};
    double publishTime = 0.0;
    for (auto _ : state) {
        uint32_t lastSequence = 0;  // a new snapshot every time: the full copy
        benchmark::DoNotOptimize(pw::readLink(&gTable, 1, lastSequence, copy, publishTime));
    }
    pw::releaseLinks(&gTable, &owner);
}
BENCHMARK(readLinkCase)->Name("readLink, new snapshot");

// A whole process-frame call through the host on 16x16 (set time included, as
// a host sends it every frame).
struct TinyFrame {
    std::unique_ptr<pw::host::GlContext> context = currentContext();
    pw::host::RenderTarget target = pw::host::RenderTarget::create(16, 16).value();
    std::vector<uint8_t> pixels = std::vector<uint8_t>(16 * 16 * 4, 128);
    pw::host::InputTexture input = pw::host::InputTexture::create(16, 16, pixels.data()).value();
};
TinyFrame& tiny() {
    static TinyFrame t;
    return t;
}

void processFrameCase(benchmark::State& state, const std::string& path, bool hasInput) {
    TinyFrame& t = tiny();
    auto module = loadModule(path);
    auto instance = instantiate(module, 16, 16);
    const std::vector<const FFGLTextureStruct*> inputs =
        hasInput ? std::vector<const FFGLTextureStruct*>{&t.input.desc()} : std::vector<const FFGLTextureStruct*>{};
    double time = 0.0;
    for (int i = 0; i < 10; ++i) {
        instance->setTime(time += kFrame);
        instance->processFrame(t.target, inputs);
    }
    glFinish();
    for (auto _ : state) {
        instance->setTime(time += kFrame);
        if (instance->processFrame(t.target, inputs) != ffgl::kSuccess) {
            state.SkipWithError("process frame failed");
            break;
        }
    }
    glFinish();
}
BENCHMARK_CAPTURE(processFrameCase, source, sourceModulePath(), false)
    ->Name("process frame 16x16, source")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(processFrameCase, effect, effectModulePath(), true)
    ->Name("process frame 16x16, effect")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const RepeatedRuns runs = runRepeated(argc, argv);
    for (const std::string& name : runs.order) {
        const RepeatedRun& r = runs.byName.at(name);
        Row row;
        row.measure = "CPU " + name;
        row.median = r.failed ? "failed" : fixed(r.median, r.median < 10.0 ? 2 : 1) + " " + r.unit;
        row.spread = "sd " + fixed(r.stddev, r.stddev < 10.0 ? 2 : 1) + " " + r.unit + " (5 reps)";
        row.ratio = "-";
        row.target = "report";
        row.result = r.failed ? "FAILED" : "-";
        printRow(row);
    }
    return 0;
}
