// pw-bench-frames: what one plug-in frame costs the GPU (llvmpipe here) at
// 1920x1080, side by side with the floor, a pass of our own that reads each
// input pixel once and writes it. Every row keeps its own instance; the rows
// take turns in rounds, each row's frames right after as many floor frames,
// so a slow moment of a shared machine lands on both, and each ratio is the
// median of its per-round ratios to those floor frames.
//
// Motion-blurred rows are held to 1 + 0.5 x their sample count, the count
// read back from what the row's instance publishes; the rows by sample count
// take their Speed from a probe frame at start-up (blur_speeds.h).
//
// Usage: pw-bench-frames [--rounds N] [--frames K] [--warmup W] [--only TEXT]
#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/blur_speeds.h"
#include "bench/floor_pass.h"
#include "host/render_target.h"

namespace {

using namespace pwbench;
using pw::host::InputTexture;
using pw::host::Instance;
using pw::host::RenderTarget;

constexpr uint32_t kW = 1920, kH = 1080;
constexpr double kFrame = 1.0 / 60.0;

struct Options {
    int rounds = 6, frames = 5, warmup = 3;
    std::string only;  // rows whose name contains this (the floor always runs)
};

struct FrameRow {
    std::string name;
    double target = 0.0;              // ratio to the floor; 0 = reported only
    std::function<void()> prepare;    // untimed work before each frame (a followed source)
    std::function<void()> draw;       // the timed frame, without the glFinish; null: not run
    std::vector<double> samples;      // ms
    std::vector<double> roundRatios;  // to the floor frames just before
    std::string whyNotRun;
};

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A picture with detail in every channel, so no stage sees a flat input.
std::vector<uint8_t> testPicture() {
    std::vector<uint8_t> px(size_t{kW} * kH * 4);
    for (uint32_t y = 0; y < kH; ++y) {
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* p = &px[(size_t{y} * kW + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / (kW - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (kH - 1));
            p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
            p[3] = 255;
        }
    }
    return px;
}

// An instance and the host time it is driven with (one 60 Hz step per frame).
struct Driven {
    std::unique_ptr<Instance> instance;
    double time = 0.0;
    void frame(const RenderTarget& target, const std::vector<const FFGLTextureStruct*>& inputs) {
        time += kFrame;
        instance->setTime(time);
        instance->processFrame(target, inputs);
    }
};

double blurTarget(int samples) {
    return 1.0 + 0.5 * samples;
}

struct SourceCase {
    std::string name;
    Settings settings;
    double target;              // ratio to the floor when still
    int samples;                // the motion-blur sample count the settings are meant to give
    bool blurred = false;       // target from the sample count read back
    bool bySpeedTable = false;  // its Speed comes from the blur probe
    bool speedFound = true;     // a Speed gives the sample count meant
    std::string detail;         // shown after the name
};

SourceCase stillCase(std::string name, Settings settings, double target) {
    SourceCase c;
    c.name = std::move(name);
    c.settings = std::move(settings);
    c.target = target;
    c.samples = 1;
    return c;
}

SourceCase blurCase(std::string name, Settings settings, int samples) {
    SourceCase c = stillCase(std::move(name), std::move(settings), blurTarget(samples));
    c.samples = samples;
    c.blurred = true;
    return c;
}

std::vector<SourceCase> sourceCases(const BlurSpeeds& speeds) {
    const char* styles[] = {"Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10"};
    const char* modes[] = {"Run",   "Wave", "Jump",   "Fade",     "Strobe",  "Chase",
                           "Rings", "Spin", "Breath", "Segments", "Twinkle", "Fill"};
    const char* layouts[] = {"Full", "Strip H", "Strip V", "Border", "Circle"};
    // Moving patterns blur; these modes move their colour edges across the frame.
    const char* blurModes[] = {"Run", "Wave", "Chase", "Rings", "Spin"};
    // Still: one sample whatever the style. Blurred: fastest speed, most edges, hard edges.
    const Settings still = {number("Speed", 0.0f)};
    const Settings fast = {number("Speed", 1.0f), number("Count", 1.0f), number("Softness", 0.0f)};
    std::vector<SourceCase> out;
    for (const char* s : styles) {
        Settings st = still;
        st.push_back(option("Style", s));
        // Solid is one colour for the whole frame: no per-pixel pattern to pay for.
        out.push_back(stillCase(std::string("Source ") + s, st, std::strcmp(s, "Solid") == 0 ? 0.6 : 1.5));
    }
    for (const char* m : modes) {
        Settings st = still;
        st.push_back(option("Style", "7 Color"));
        st.push_back(option("Mode", m));
        st.push_back(option("Layout", "Full"));
        out.push_back(stillCase(std::string("Source 7 Color ") + m, st, 2.0));
    }
    for (const char* l : layouts) {
        Settings st = still;
        st.push_back(option("Style", "7 Color"));
        st.push_back(option("Mode", "Run"));
        st.push_back(option("Layout", l));
        out.push_back(stillCase(std::string("Source 7 Color Run on ") + l, st, 2.0));
    }
    {
        // 100 LED pixels across the strip.
        Settings st = still;
        st.push_back(option("Style", "7 Color"));
        st.push_back(option("Mode", "Run"));
        st.push_back(number("LED Pixels", 0.4924f));
        out.push_back(stillCase("Source 7 Color Run, 100 LED Pixels", st, 0.0));
    }
    for (int n = 1; n <= pw::kMaxBlurSamples; ++n) {
        Settings st = blurRowSettings();
        st.push_back(number("Speed", speeds[static_cast<size_t>(n)]));
        const float v = speeds[static_cast<size_t>(n)];
        SourceCase c = blurCase("Source Gradient hard edges, blur for " + std::to_string(n), st, n);
        c.bySpeedTable = true;
        c.speedFound = v >= 0.0f;
        c.detail = "Speed " + fixed(v, 3) + ", ";
        out.push_back(c);
    }
    for (const char* s : styles) {
        if (std::strcmp(s, "Solid") == 0) continue;  // never moves an edge
        Settings st = fast;
        st.push_back(option("Style", s));
        out.push_back(blurCase(std::string("Source ") + s + ", motion blur", st, pw::kMaxBlurSamples));
    }
    for (const char* m : blurModes) {
        Settings st = fast;
        // Chase runs at four times the speed: at full Speed a frame's step would be a jump (no blur).
        if (std::strcmp(m, "Chase") == 0) st.push_back(number("Speed", 0.85f));
        st.push_back(option("Style", "7 Color"));
        st.push_back(option("Mode", m));
        out.push_back(blurCase(std::string("Source 7 Color ") + m + ", motion blur", st, pw::kMaxBlurSamples));
    }
    return out;
}

struct EffectCase {
    std::string name;
    Settings settings;
    double target;
};

std::vector<EffectCase> effectCases() {
    // One setting per stage that turns it on; all together with Gradient Map.
    const std::vector<std::pair<std::string, Setting>> stages = {
        {"Color Mix", number("Color Mix", 0.5f)},
        {"Invert RGB", number("Invert RGB", 1.0f)},
        {"Exposure", number("Exposure", 0.7f)},
        {"Contrast", number("Contrast", 0.7f)},
        {"Darken", number("Darken", 0.3f)},
        {"Gamma", number("Gamma", 0.7f)},
        {"R/G/B gains", number("R", 0.7f)},
        {"Temperature", number("Temperature", 0.7f)},
        {"Tint", number("Tint", 0.7f)},
        {"Saturation", number("Saturation", 0.7f)},
        {"Hue Rotate", number("Hue Rotate", 0.25f)},
        {"Colorize", number("Mix Colorize", 0.5f)},
        {"Blackout", number("Blackout", 0.3f)},
    };
    std::vector<EffectCase> out;
    out.push_back({"Effect at defaults", {}, 1.2});
    Settings all;
    for (const auto& [label, s] : stages) {
        out.push_back({"Effect " + label + " alone", {s}, 0.0});
        all.push_back(s);
    }
    for (const char* m : {"Duotone", "Gradient Map", "Posterize", "7 Color Run", "Palette Run"}) {
        out.push_back({std::string("Effect ") + m + " alone", {option("Map Mode", m)}, 0.0});
    }
    all.push_back(option("Map Mode", "Gradient Map"));
    out.push_back({"Effect all colour stages + Gradient Map", all, 2.0});
    // Count 0.7334 is 8 for Combo Split.
    out.push_back({"Effect Own Style, Combo Split Count 8",
                   {option("Source Color", "Own Style"), option("Style", "Combo Split"), number("Count", 0.7334f)},
                   2.5});
    out.push_back({"Effect Own Style, 7 Color Run",
                   {option("Source Color", "Own Style"), option("Style", "7 Color"), option("Mode", "Run")},
                   0.0});
    return out;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        if (k == "--rounds")
            o.rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (k == "--frames")
            o.frames = std::max(1, std::atoi(argv[i + 1]));
        else if (k == "--warmup")
            o.warmup = std::max(0, std::atoi(argv[i + 1]));
        else if (k == "--only")
            o.only = argv[i + 1];
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = parse(argc, argv);
    auto context = currentContext();
    std::fprintf(stderr, "frames: %s, %s\n", context->renderer().c_str(), context->versionString().c_str());

    auto target = RenderTarget::create(kW, kH);
    auto sourceTarget = RenderTarget::create(kW, kH);
    const std::vector<uint8_t> picture = testPicture();
    auto input = InputTexture::create(kW, kH, picture.data());
    if (!target || !sourceTarget || !input) {
        std::fprintf(stderr, "frames: cannot create the %ux%u targets\n", kW, kH);
        return 2;
    }
    const std::vector<const FFGLTextureStruct*> inputs = {&input->desc()};
    const std::vector<const FFGLTextureStruct*> none;

    FloorPass floor;
    if (!floor.init()) {
        std::fprintf(stderr, "frames: the floor program did not build\n");
        return 2;
    }

    std::vector<FrameRow> rows;
    rows.push_back(
        {"Floor: one texture read + write", 0.0, nullptr, [&] { floor.draw(*target, input->texture()); }, {}, {}, {}});
    auto wanted = [&](const std::string& name) { return opt.only.empty() || name.find(opt.only) != std::string::npos; };

    // Source rows. Each instance publishes on Link A while it warms up, so its
    // motion-blur sample count can be read back, then moves to Link B.
    auto sourceModule = loadModule(sourceModulePath());
    const pw::LinkTable* table = sourceLinkTable(sourceModulePath());
    BlurSpeeds speeds;
    speeds.fill(0.0f);
    bool needSpeeds = false;
    for (const SourceCase& c : sourceCases(speeds)) needSpeeds = needSpeeds || (c.bySpeedTable && wanted(c.name));
    speeds.fill(-1.0f);
    if (needSpeeds) speeds = findBlurSpeeds(sourceModule, table, *target);
    std::vector<Driven> sources;
    sources.reserve(64);
    for (const SourceCase& c : sourceCases(speeds)) {
        if (!wanted(c.name)) continue;
        if (!c.speedFound) {
            FrameRow row;
            row.name = c.name;
            row.target = c.target;
            row.whyNotRun = "no Speed gives " + std::to_string(c.samples) + " samples";
            rows.push_back(std::move(row));
            continue;
        }
        sources.push_back({instantiate(sourceModule, kW, kH), 0.0});
        Driven& d = sources.back();
        if (!apply(*d.instance, c.settings)) return 2;
        for (int i = 0; i < std::max(3, opt.warmup); ++i) d.frame(*target, none);
        glFinish();
        std::string name = c.name;
        double rowTarget = c.target;
        const int n = publishedBlurSamples(table, *d.instance);
        if (n > 0) {
            name += " (" + c.detail + std::to_string(n) + (n == 1 ? " sample)" : " samples)");
            if (c.blurred) rowTarget = blurTarget(n);
            if (n != c.samples) {
                std::fprintf(stderr, "frames: %s takes %d samples, meant %d\n", c.name.c_str(), n, c.samples);
            }
        } else {
            name += " (" + c.detail + std::to_string(c.samples) + " meant, not read back)";
        }
        d.instance->setOptionNamed("Link", "B");
        d.frame(*target, none);
        Driven* dp = &d;
        rows.push_back({name, rowTarget, nullptr, [dp, &target, &none] { dp->frame(*target, none); }, {}, {}, {}});
    }

    // Effect rows, once the effect draws: a frame at its defaults returns its input.
    auto effectModule = loadModule(effectModulePath());
    std::vector<Driven> effects;
    effects.reserve(64);
    {
        Driven probe{instantiate(effectModule, kW, kH), 0.0};
        probe.frame(*target, inputs);
        glFinish();
        const pw::host::Rgba8 px = target->readPixel(700, 300),
                              in = {picture[(300 * kW + 700) * 4], picture[(300 * kW + 700) * 4 + 1],
                                    picture[(300 * kW + 700) * 4 + 2], 255};
        const bool draws = std::abs(px.r - in.r) <= 1 && std::abs(px.g - in.g) <= 1 && std::abs(px.b - in.b) <= 1;
        if (!draws) {
            std::fprintf(stderr, "frames: the effect does not return its input at defaults yet: no effect rows\n");
        } else {
            for (const EffectCase& c : effectCases()) {
                if (!wanted(c.name)) continue;
                effects.push_back({instantiate(effectModule, kW, kH), 0.0});
                Driven& d = effects.back();
                if (!apply(*d.instance, c.settings)) return 2;
                for (int i = 0; i < opt.warmup; ++i) d.frame(*target, inputs);
                Driven* dp = &d;
                rows.push_back(
                    {c.name, c.target, nullptr, [dp, &target, &inputs] { dp->frame(*target, inputs); }, {}, {}, {}});
            }
            // Following a source at its defaults on Link C; the source's frame is not timed.
            const std::string follow = "Effect following a source (Combo Split)";
            if (wanted(follow)) {
                sources.push_back({instantiate(sourceModule, kW, kH), 0.0});
                Driven* src = &sources.back();
                src->instance->setOptionNamed("Link", "C");
                effects.push_back({instantiate(effectModule, kW, kH), 0.0});
                Driven* fx = &effects.back();
                apply(*fx->instance, {option("Source Color", "Follow C")});
                for (int i = 0; i < opt.warmup; ++i) {
                    src->frame(*sourceTarget, none);
                    fx->frame(*target, inputs);
                }
                rows.push_back({follow,
                                2.5,
                                [src, &sourceTarget, &none] { src->frame(*sourceTarget, none); },
                                [fx, &target, &inputs] { fx->frame(*target, inputs); },
                                {},
                                {},
                                {}});
            }
        }
    }
    for (int i = 0; i < opt.warmup; ++i) rows[0].draw();
    glFinish();

    // Rounds: every row runs `frames` frames in turn, each row right after as
    // many floor frames, its ratio for the round taken to those.
    FrameRow& floorRow = rows[0];
    auto timeFrames = [&](FrameRow& row) {
        std::vector<double> round;
        for (int f = 0; f < opt.frames; ++f) {
            if (row.prepare) row.prepare();
            glFinish();
            const double t0 = nowMs();
            row.draw();
            glFinish();
            round.push_back(nowMs() - t0);
        }
        row.samples.insert(row.samples.end(), round.begin(), round.end());
        return stats(round).median;
    };
    for (int r = 0; r < opt.rounds; ++r) {
        std::fprintf(stderr, "frames: round %d of %d\n", r + 1, opt.rounds);
        for (FrameRow& row : rows) {
            if (!row.draw) continue;
            // Untimed: the rows outnumber what a program cache may keep, so
            // the row's program may have to be built again first.
            if (row.prepare) row.prepare();
            row.draw();
            const double floorMs = timeFrames(floorRow);
            row.roundRatios.push_back(&row == &floorRow ? 1.0 : timeFrames(row) / floorMs);
        }
    }

    for (const FrameRow& row : rows) {
        if (!row.draw) {
            printRow({"GPU " + row.name, "-", row.whyNotRun, "-", "<= " + fixed(row.target, 1), "not run"});
            continue;
        }
        const Stats s = stats(row.samples);
        const std::vector<double>& ratios = row.roundRatios;
        const double ratio = stats(ratios).median;
        Row out;
        out.measure = "GPU " + row.name;
        out.median = fixed(s.median, 2) + " ms";
        out.spread = fixed(s.p25, 2) + "-" + fixed(s.p75, 2) + " (IQR, " + std::to_string(row.samples.size()) + ")";
        out.ratio = fixed(ratio, 2);
        if (row.target > 0.0) {
            out.target = "<= " + fixed(row.target, 1);
            out.result = ratio <= row.target ? "ok" : "MISSED";
        } else {
            out.target = &row == &floorRow ? "floor" : "-";
            out.result = "-";
        }
        printRow(out);
    }

    effects.clear();
    sources.clear();
    floor.release();
    return 0;
}
