// pw-bench-compile: what setting a module up and changing what it shows cost
// at 1920x1080, with Mesa's shader disk cache cold (a new, empty directory)
// and warm (the directory an earlier process filled):
//  - each module's GL set-up (instantiate) and its first frame;
//  - the first frame after each kind of change, against the floor;
//  - a scripted session of changes: programs linked, the most programs alive
//    at once (links minus deletes, from the counting layer), the longest frame.
// Every measurement runs in a child process of this program, the warm one
// after the cold one on the same directory, so a warm cache is one that a
// later process finds, as a host started again would.
//
// Usage: pw-bench-compile [--repeats N] [--module source|effect]
//   (internal: --child changes|session source|effect --speeds s1,...,s6)
#include <EGL/egl.h>
#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/blur_speeds.h"
#include "bench/counting.h"
#include "bench/floor_pass.h"
#include "host/render_target.h"

namespace {

using namespace pwbench;
using pw::host::Instance;
using pw::host::RenderTarget;

// The parent process finds a blur speed for each sample count, then starts this same executable
// again for every measurement, cold and then warm on one cache directory. A child draws through a
// Stage, prints lines of a key and a number, and exits; runChild appends those numbers to a map
// from key to values, and report turns the map into table rows. The two sides meet only in the key
// strings and in the list from changes(), which both build from the same speeds, so a key changed
// on one side shows up as missing on the other.
constexpr uint32_t kW = 1920, kH = 1080;
constexpr int kSessionFrames = 2;  // frames shown after each change of the session

// A steady clock, so a correction of the system time during a run cannot distort a difference of
// two readings.
double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ------------------------------------------------------------ what is changed

struct Change {
    // The suffixes .links, .build and .steady are added to it for further values. It must hold no
    // blank, because the parent reads a key up to the first white space.
    std::string key;    // in the child's output
    std::string label;  // in the table
    // The first is applied to a new instance and drawn untimed; the second is what the timed frame
    // shows.
    Settings before, after;
};

// Each change leads to something no earlier step of its child process drew,
// so a module that builds programs on demand builds one there.
std::vector<Change> changes(bool effect, const BlurSpeeds& speeds) {
    if (effect) {
        return {
            {"stage", "an effect stage on (Exposure)", {}, {number("Exposure", 0.7f)}},
            {"map", "Map Mode Off -> Gradient Map", {}, {option("Map Mode", "Gradient Map")}},
            {"own", "Source Color Off -> Own Style", {}, {option("Source Color", "Own Style")}},
        };
    }
    // Three rows start from this one state, so that each differs from it in a single setting and
    // its time belongs to that setting.
    const Settings run = {number("Speed", 0.0f), option("Style", "7 Color"), option("Mode", "Run")};
    std::vector<Change> out = {
        {"style", "style Combo Split -> Radial", {number("Speed", 0.0f)}, {option("Style", "Radial")}},
        {"mode", "7 Color mode Run -> Wave", run, {option("Mode", "Wave")}},
        {"layout", "layout Full -> Strip V", run, {option("Layout", "Strip V")}},
        {"led", "LED Pixels off -> 100", run, {number("LED Pixels", 0.4924f)}},
    };
    // The index is the sample count itself, and a negative speed means that none is known for that
    // count. Parent and child then both leave the blur row out, so the report does not wait for a
    // key that no child prints.
    if (speeds[2] >= 0.0f && speeds[4] >= 0.0f) {
        Settings slow = blurRowSettings();
        slow.push_back(number("Speed", speeds[2]));
        out.push_back({"blur", "blur samples 2 -> 4 (Gradient)", slow, {number("Speed", speeds[4])}});
    }
    return out;
}

// About forty changes a person might make in a minute of playing with a module.
std::vector<Settings> session(bool effect, const BlurSpeeds& speeds) {
    // The steps are applied one after another to a single instance and add up, so their order
    // decides what is on screen at each one. The effect list has 40 steps: 13 + 6 + 5 + 1 + 7 + 4
    // + 4.
    std::vector<Settings> out;
    if (effect) {
        for (const Setting& s :
             {number("Color Mix", 0.5f), number("Invert RGB", 1.0f), number("Exposure", 0.7f), number("Contrast", 0.7f),
              number("Darken", 0.3f), number("Gamma", 0.7f), number("R", 0.7f), number("Temperature", 0.7f),
              number("Tint", 0.7f), number("Saturation", 0.7f), number("Hue Rotate", 0.25f),
              number("Mix Colorize", 0.5f), number("Blackout", 0.3f)})
            out.push_back({s});
        for (const char* m : {"Duotone", "Gradient Map", "Posterize", "7 Color Run", "Palette Run", "Off"})
            out.push_back({option("Map Mode", m)});
        for (const Setting& s : {number("Blackout", 0.0f), number("Mix Colorize", 0.0f), number("Hue Rotate", 0.0f),
                                 number("Saturation", 0.5f), number("Tint", 0.5f)})
            out.push_back({s});
        out.push_back({option("Source Color", "Own Style")});
        for (const char* s : {"Solid", "Gradient", "Radial", "Angular", "60-30-10", "7 Color", "Combo Split"})
            out.push_back({option("Style", s)});
        for (const char* a : {"Multiply", "Hue", "Fill", "Colorize"}) out.push_back({option("Apply", a)});
        out.push_back({option("Map Mode", "Gradient Map")});
        out.push_back({option("Source Color", "Off")});
        out.push_back({number("Exposure", 0.5f)});
        out.push_back({number("Color Mix", 0.0f)});
        return out;
    }
    // 7 Color comes last here because the Mode steps that follow are meant for that style.
    for (const char* s : {"Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"})
        out.push_back({option("Style", s)});
    for (const char* m :
         {"Wave", "Jump", "Fade", "Strobe", "Chase", "Rings", "Spin", "Breath", "Segments", "Twinkle", "Fill", "Run"})
        out.push_back({option("Mode", m)});
    for (const char* l : {"Strip H", "Strip V", "Border", "Circle", "Full"}) out.push_back({option("Layout", l)});
    out.push_back({number("LED Pixels", 0.4924f)});
    // LED Pixels is still on from the step before, so this draws a strip layout and the pixels
    // together before they are switched off again.
    out.push_back({option("Layout", "Strip H")});
    out.push_back({number("LED Pixels", 0.0f)});
    for (int n = 1; n <= pw::kMaxBlurSamples; ++n) {
        // The first step brings the settings the blur needs, and later ones change only Speed. A
        // count without a speed therefore leaves an empty step, which is skipped, while the first
        // step keeps its settings even when its own speed is unknown.
        Settings st = n == 1 ? blurRowSettings() : Settings{};
        if (speeds[static_cast<size_t>(n)] >= 0.0f) st.push_back(number("Speed", speeds[static_cast<size_t>(n)]));
        if (!st.empty()) out.push_back(st);
    }
    for (const char* s : {"Radial", "Angular"}) out.push_back({option("Style", s)});
    out.push_back({number("Speed", 0.0f)});
    for (const char* s : {"Combo Split", "Solid", "7 Color"}) out.push_back({option("Style", s)});
    out.push_back({option("Mode", "Rings")});
    return out;
}

// ------------------------------------------------------------ child processes

// What every child draws into, and how it drives an instance (60 Hz steps).
struct Stage {
    // Declared first, so that it is current before the targets are created and would be destroyed
    // after them.
    std::unique_ptr<pw::host::GlContext> context;
    RenderTarget target;
    pw::host::InputTexture input;
    // Empty for a source. For an effect it points into the input member, so a Stage must stay
    // where it was built.
    std::vector<const FFGLTextureStruct*> inputs;
    // One clock for the instances of a child: a later instance starts at the time the earlier ones
    // have reached, not at zero.
    double time = 0.0;

    explicit Stage(bool effect) : context(currentContext()) {
        std::vector<uint8_t> pixels(size_t{kW} * kH * 4);
        // A pattern that changes from byte to byte and drifts down the image, so the input is not
        // one flat colour. Byte 1 is 7; byte 5000 is 184 (35000 modulo 256) xor 1, which gives
        // 185.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 12));
        auto t = RenderTarget::create(kW, kH);
        auto in = pw::host::InputTexture::create(kW, kH, pixels.data());
        if (!t || !in) {
            // Exit code 2 reaches the parent through pclose, which then reports the child as
            // failed.
            std::fprintf(stderr, "compile: cannot create the %ux%u targets\n", kW, kH);
            std::exit(2);
        }
        target = std::move(*t);
        input = std::move(*in);
        // The address is taken from the member after the move; one taken from the local would
        // dangle once the constructor returns.
        if (effect) inputs.push_back(&input.desc());
    }
    void frame(Instance& instance) {
        instance.setTime(time += 1.0 / 60.0);
        instance.processFrame(target, inputs);
    }
    double timedFrame(Instance& instance) {
        // Work queued earlier is waited for before the clock starts, and the second glFinish waits
        // for this frame. The result covers the CPU and GPU time of one frame and nothing left
        // over from the last.
        glFinish();
        const double t0 = nowMs();
        frame(instance);
        glFinish();
        return nowMs() - t0;
    }
    // Lets Mesa finish writing its disk cache (the host never terminates the
    // display), then leaves without running any destructor.
    [[noreturn]] void finish() {
        // _Exit does not flush stdio, and stdout is a fully buffered pipe here, so without this
        // the printed values would be lost.
        std::fflush(stdout);
        // Fetched while the context is still current: after the release in the next step EGL has
        // no current display to return.
        EGLDisplay display = eglGetCurrentDisplay();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(display);
        // Leaves the context and the GL objects undestroyed, as their destructors would act on a
        // display that is already terminated.
        std::_Exit(0);
    }
};

void put(const std::string& key, double value) {
    // The format is a contract with runChild, which scans one word and one number per line.
    std::printf("%s %.6f\n", key.c_str(), value);
}

struct Built {
    int links = 0;
    double ms = 0.0;  // compiles and links
};
// Taking the timings empties the list, so a result covers the time since the previous take. Two
// compiles of 3 ms and one link of 5 ms give links 1 and ms 11.
Built takeBuilt() {
    Built b;
    for (const BuildTiming& t : takeBuildTimings()) {
        b.links += t.link ? 1 : 0;
        b.ms += t.milliseconds;
    }
    return b;
}

// The floor, set-up, first frame, then each change on an instance of its own;
// the first instance stays, as a host keeps a layer, so the module's programs
// stay cached.
void childChanges(bool effect, const BlurSpeeds& speeds) {
    Stage stage(effect);
    FloorPass floor;
    if (!floor.init()) std::exit(2);
    // Three untimed draws come first, so the cost of a first use does not enter the floor.
    for (int i = 0; i < 3; ++i) floor.draw(stage.target, stage.input.texture());
    std::vector<double> floorMs;
    // Nine samples, so the median is the fifth in order and a few disturbed draws do not move it.
    for (int i = 0; i < 9; ++i) {
        glFinish();
        const double t0 = nowMs();
        floor.draw(stage.target, stage.input.texture());
        glFinish();
        floorMs.push_back(nowMs() - t0);
    }
    put("floor", stats(floorMs).median);

    const std::string path = effect ? effectModulePath() : sourceModulePath();
    auto module = loadModule(path);
    const pw::LinkTable* table = effect ? nullptr : sourceLinkTable(path);
    // Drops what was built before this point, so that the set-up counts hold the module's own
    // builds.
    takeBuildTimings();
    const double t0 = nowMs();
    auto keeper = instantiate(module, kW, kH);
    // Read when instantiate returns, without a glFinish: this is the time the caller is held up,
    // not the time until the GPU is idle.
    put("setup", nowMs() - t0);
    Built b = takeBuilt();
    put("setup.links", b.links);
    put("setup.build", b.ms);
    put("first", stage.timedFrame(*keeper));
    b = takeBuilt();
    put("first.links", b.links);
    put("first.build", b.ms);
    // One untimed frame lies between the first and the steady one, so work that spills into the
    // second frame is not taken for the steady cost.
    stage.frame(*keeper);
    put("steady", stage.timedFrame(*keeper));
    // Link A is for the instance whose blur is read back.
    if (!effect) keeper->setOptionNamed("Link", "D");
    stage.frame(*keeper);

    for (const Change& c : changes(effect, speeds)) {
        auto instance = instantiate(module, kW, kH);
        if (!apply(*instance, c.before)) std::exit(2);
        // These frames build and draw the state before the change, and the glFinish after them
        // keeps their GPU work out of the timing.
        for (int i = 0; i < 2; ++i) stage.frame(*instance);
        glFinish();
        // Read before the clock starts, both to keep the read-back out of the timing and because
        // the next frames replace the state it reads.
        const int samplesBefore = publishedBlurSamples(table, *instance);
        takeBuildTimings();
        const double c0 = nowMs();
        // Applied inside the timed span, so a module that builds its programs while a parameter is
        // set is charged for it just like one that builds on the next draw.
        if (!apply(*instance, c.after)) std::exit(2);
        stage.frame(*instance);
        glFinish();
        put(c.key, nowMs() - c0);
        b = takeBuilt();
        put(c.key + ".links", b.links);
        put(c.key + ".build", b.ms);
        stage.frame(*instance);
        put(c.key + ".steady", stage.timedFrame(*instance));
        if (c.key == "blur") {
            put("blur.samples.before", samplesBefore);
            put("blur.samples.after", publishedBlurSamples(table, *instance));
        }
    }
    // Does not return, so neither the keeper nor the module is torn down here.
    stage.finish();
}

// Set-up, then the session on one instance, every frame timed.
void childSession(bool effect, const BlurSpeeds& speeds) {
    Stage stage(effect);
    auto module = loadModule(effect ? effectModulePath() : sourceModulePath());
    // Programs already alive before the instance exists are subtracted from the counts below. The
    // peak is reset at the same point, so that both start from this number.
    const int64_t base = programCount().live;
    resetProgramPeak();
    auto instance = instantiate(module, kW, kH);
    for (int i = 0; i < 3; ++i) stage.frame(*instance);
    glFinish();
    // Takes the set-up builds out of session.links. The programs themselves stay in the live and
    // peak counts, which start earlier, at the base.
    takeBuildTimings();
    const std::vector<Settings> steps = session(effect, speeds);
    double longest = 0.0;
    int longestAt = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        // Applied before the timed frame starts, unlike in childChanges: builds made here enter
        // the link count but not the longest frame.
        if (!apply(*instance, steps[i])) std::exit(2);
        for (int f = 0; f < kSessionFrames; ++f) {
            const double ms = stage.timedFrame(*instance);
            // Strictly greater, so of two equal frames the earlier change is named. The number
            // printed counts from 1.
            if (ms > longest) {
                longest = ms;
                longestAt = static_cast<int>(i) + 1;
            }
        }
    }
    int links = 0;
    for (const BuildTiming& t : takeBuildTimings()) links += t.link ? 1 : 0;
    put("session.changes", static_cast<double>(steps.size()));
    put("session.links", links);
    put("session.peak", static_cast<double>(programCount().peak - base));
    put("session.live", static_cast<double>(programCount().live - base));
    put("session.deletes.counted", glNameCounted("glDeleteProgram") ? 1 : 0);
    put("session.longest", longest);
    put("session.longest.at", longestAt);
    // The last instance gone, the module's programs should be too.
    instance.reset();
    // Read after the reset, so it is 0 when the deletes have made up for every link since the
    // base.
    put("session.released.live", static_cast<double>(programCount().live - base));
    stage.finish();
}

// ------------------------------------------------------------ the parent

using Values = std::map<std::string, std::vector<double>>;

std::string selfPath() {
    char buf[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "pw-bench-compile";
    buf[n] = '\0';
    return buf;
}

// Runs a child on the shader cache in `dir` and adds what it prints to `into`.
bool runChild(const std::string& what, bool effect, const BlurSpeeds& speeds, const std::string& dir, Values& into) {
    // Set in the parent and inherited by the child. The value must be written out, because
    // probeSpeeds has left this variable at true in the parent's environment.
    setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
    setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), 1);
    // The quotes keep a path with blanks together as one word for the shell that popen starts.
    std::string cmd = "'" + selfPath() + "' --child " + what + (effect ? " effect" : " source") + " --speeds ";
    for (int n = 1; n <= pw::kMaxBlurSamples; ++n) {
        // The list starts at sample count 1, and an unknown speed travels as -1.0000, which
        // parseSpeeds turns back into a negative number.
        cmd += (n > 1 ? "," : "") + fixed(speeds[static_cast<size_t>(n)], 4);
    }
    FILE* pipe = popen(cmd.c_str(), "r");
    if (pipe == nullptr) return false;
    char line[512], key[256];
    double value = 0.0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // The width of 255 fits the key buffer with its zero. A line that is not a word and a
        // number, such as a message a library prints, is passed over.
        if (std::sscanf(line, "%255s %lf", key, &value) == 2) into[key].push_back(value);
    }
    const int status = pclose(pipe);
    // This is the wait status, not the exit code: a child that left with 2 shows as 512. Values it
    // printed before failing stay in the map.
    if (status != 0) std::fprintf(stderr, "compile: child %s failed (%d)\n", cmd.c_str(), status);
    return status == 0;
}

std::string newCacheDir() {
    // A writable array and not a pointer to a literal, since mkdtemp replaces the six X in place.
    char dir[] = "/tmp/pw-shader-cache-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("compile: mkdtemp");
        std::exit(2);
    }
    return dir;
}

size_t filesIn(const std::string& dir) {
    size_t n = 0;
    std::error_code ec;
    // The error_code forms end the count at an error in place of throwing, so a directory that
    // cannot be read counts as 0 files.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        n += it->is_regular_file(ec) ? 1 : 0;
    return n;
}

// A missing key gives 0, so a text built from it reads 0 where emitMs would print not run.
double median(const Values& v, const std::string& key) {
    auto it = v.find(key);
    return it == v.end() ? 0.0 : stats(it->second).median;
}

std::string iqr(const std::vector<double>& v, int decimals) {
    const Stats s = stats(v);
    return fixed(s.p25, decimals) + "-" + fixed(s.p75, decimals) + " (IQR, " + std::to_string(v.size()) + ")";
}

// Per-run ratios of `key` to that run's floor.
std::vector<double> ratios(const Values& v, const std::string& key) {
    std::vector<double> out;
    auto k = v.find(key);
    auto f = v.find("floor");
    if (k == v.end() || f == v.end()) return out;
    // Value i of both lists must come from the same run, so a child has to print a key once. A
    // frame of 12 ms in a run whose floor was 4 ms gives 3.0.
    for (size_t i = 0; i < k->second.size() && i < f->second.size(); ++i) out.push_back(k->second[i] / f->second[i]);
    return out;
}

// A frame row shows its ratio to the floor; a set-up row does not.
void emitMs(const std::string& measure, const Values& v, const std::string& key, const std::string& detail,
            double target, bool frame = true) {
    auto it = v.find(key);
    if (it == v.end()) {
        printRow({measure, "-", "not measured", "-", target > 0.0 ? "<= " + fixed(target, 1) : "report", "not run"});
        return;
    }
    const std::vector<double> r = ratios(v, key);
    // The median of the per-run ratios, not the ratio of the medians. Frames of 10, 20 and 30 ms
    // on floors of 2, 10 and 10 ms give 5, 2 and 3, so the median is 3, where the medians alone
    // would give 2.
    const double ratio = stats(r).median;
    Row row;
    row.measure = measure;
    row.median = fixed(stats(it->second).median, 1) + " ms";
    row.spread = iqr(it->second, 1) + (detail.empty() ? "" : "; " + detail);
    row.ratio = r.empty() || !frame ? "-" : fixed(ratio, 2);
    row.target = target > 0.0 ? "<= " + fixed(target, 1) + " x floor" : "report";
    // A target of 0 means that the row is only reported. With a target but no floor to compare
    // with, the row counts as missed.
    row.result = target > 0.0 ? (!r.empty() && ratio <= target ? "ok" : "MISSED") : "-";
    printRow(row);
}

std::string builtText(const Values& v, const std::string& key) {
    const std::string links = fixed(median(v, key + ".links"), 0);
    return "linked " + links + (links == "1" ? " program" : " programs") + ", compile + link " +
           fixed(median(v, key + ".build"), 1) + " ms";
}

void report(bool effect, const BlurSpeeds& speeds, const Values& cold, const Values& warm, size_t cacheFiles,
            const Values& sessionCold, const Values& sessionWarm) {
    const std::string m = effect ? "effect" : "source";
    // The floors of both cache states are pooled for this row, while the ratios further down use
    // the floor of their own run.
    std::vector<double> floors;
    for (const auto* v : {&cold, &warm}) {
        if (auto it = v->find("floor"); it != v->end())
            floors.insert(floors.end(), it->second.begin(), it->second.end());
    }
    printRow({"Floor: one texture read + write, in the " + m + "'s set-up processes",
              fixed(stats(floors).median, 1) + " ms", iqr(floors, 1), "1.00", "floor", "-"});
    for (const auto* v : {&cold, &warm}) {
        const bool isCold = v == &cold;
        const std::string c = isCold ? ", cold" : ", warm";
        emitMs(
            "GL set-up (instantiate), " + m + c, *v, "setup",
            builtText(*v, "setup") + (isCold ? "; the cache then held " + std::to_string(cacheFiles) + " files" : ""),
            0.0, false);
        emitMs("First frame, " + m + " at defaults" + c, *v, "first",
               builtText(*v, "first") + "; steady " + fixed(median(*v, "steady"), 1) + " ms", 0.0);
    }
    // The list is built again from the parent's speeds and must match the one the children walked,
    // because its keys select their values.
    for (const Change& ch : changes(effect, speeds)) {
        for (const auto* v : {&cold, &warm}) {
            const bool isCold = v == &cold;
            std::string detail = builtText(*v, ch.key) + "; steady " + fixed(median(*v, ch.key + ".steady"), 1) + " ms";
            if (ch.key == "blur") {
                detail += "; read back " + fixed(median(*v, "blur.samples.before"), 0) + " -> " +
                          fixed(median(*v, "blur.samples.after"), 0) + " samples";
            }
            // A warm cache should make a new style cheap to show.
            const double target = !isCold && ch.key == "style" ? 3.0 : 0.0;
            // The key style exists in the source list alone, so the target of 3.0 applies to one
            // row of the whole report, the warm one.
            emitMs("First frame after a change, " + m + " " + ch.label + (isCold ? ", cold" : ", warm"), *v, ch.key,
                   detail, target);
        }
    }
    const std::string head = "Session of " + fixed(median(sessionCold, "session.changes"), 0) + " changes (" +
                             std::to_string(kSessionFrames) + " frames each), " + m + ": ";
    // The flag travels as 0 or 1 like the other values, hence the comparison with the middle.
    const bool deletesCounted = median(sessionCold, "session.deletes.counted") > 0.5;
    auto count = [&](const std::string& what, const std::string& key, const std::string& detail) {
        auto it = sessionCold.find(key);
        printRow({head + what, it == sessionCold.end() ? "-" : fixed(stats(it->second).median, 0), detail, "-",
                  "report", "-"});
    };
    count("programs linked", "session.links", "after the set-up and three frames at defaults");
    count("most programs alive at once", "session.peak",
          deletesCounted ? "links minus glDeleteProgram calls; " + fixed(median(sessionCold, "session.live"), 0) +
                               " alive at the end, " + fixed(median(sessionCold, "session.released.live"), 0) +
                               " once the instance is gone"
                         : "glDeleteProgram is not counted: links only");
    for (const auto* v : {&sessionCold, &sessionWarm}) {
        auto it = v->find("session.longest");
        const bool isCold = v == &sessionCold;
        printRow({head + "longest frame" + (isCold ? ", cold" : ", warm"),
                  it == v->end() ? "-" : fixed(stats(it->second).median, 1) + " ms",
                  "after change " + fixed(median(*v, "session.longest.at"), 0), "-", "report", "-"});
    }
}

BlurSpeeds parseSpeeds(const char* text) {
    BlurSpeeds s;
    s.fill(-1.0f);
    // Slot 0 stays at -1, since the list starts at count 1. A list shorter than the maximum leaves
    // the rest at -1 too: 0.1,-1,0.3 fills slots 1 to 3.
    for (int n = 1; n <= pw::kMaxBlurSamples && text != nullptr && *text != '\0'; ++n) {
        char* end = nullptr;
        s[static_cast<size_t>(n)] = std::strtof(text, &end);
        text = *end == ',' ? end + 1 : end;
    }
    return s;
}

// The Speed per blur sample count, from a probe with the shader cache off.
BlurSpeeds probeSpeeds() {
    // Set before the context is created, so that the driver finds it when it starts up.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    // Declared before the target and the module, so it outlives both when the function returns.
    auto context = currentContext();
    auto target = RenderTarget::create(kW, kH);
    if (!target) std::exit(2);
    auto module = loadModule(sourceModulePath());
    return findBlurSpeeds(module, sourceLinkTable(sourceModulePath()), *target);
}

}  // namespace

int main(int argc, char** argv) {
    // Six arguments with the program name: --child, the kind, the module, --speeds and the list.
    // This must match the command that runChild puts together.
    if (argc >= 6 && std::strcmp(argv[1], "--child") == 0) {
        const bool effect = std::strcmp(argv[3], "effect") == 0;
        const BlurSpeeds speeds = parseSpeeds(argv[5]);
        if (std::strcmp(argv[2], "session") == 0)
            childSession(effect, speeds);
        else
            childChanges(effect, speeds);
        return 0;
    }
    int repeats = 3;
    std::string only;
    // Options are read as pairs, so a last option without its value is ignored. A repeat count
    // that is no number becomes 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--repeats") == 0) repeats = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--module") == 0) only = argv[i + 1];
    }
    // The legacy name of the switch would override ours.
    unsetenv("MESA_GLSL_CACHE_DISABLE");
    unsetenv("MESA_GLSL_CACHE_DIR");

    BlurSpeeds speeds;
    speeds.fill(-1.0f);
    // The probe loads the source module, so it is left out for an effect-only run, whose lists do
    // not use the speeds.
    if (only != "effect") speeds = probeSpeeds();
    for (bool effect : {false, true}) {
        if (!only.empty() && only != (effect ? "effect" : "source")) continue;
        Values cold, warm, sessionCold, sessionWarm;
        size_t cacheFiles = 0;
        for (int r = 0; r < repeats; ++r) {
            std::fprintf(stderr, "compile: %s, run %d of %d\n", effect ? "effect" : "source", r + 1, repeats);
            // A new directory for each repeat; with the last one kept, the second repeat's cold
            // run would find a filled cache.
            const std::string dir = newCacheDir();
            runChild("changes", effect, speeds, dir, cold);
            // Counted between the two runs, while the directory holds what the cold child alone
            // wrote. The report shows the number of the last repeat.
            cacheFiles = filesIn(dir);
            runChild("changes", effect, speeds, dir, warm);
            std::filesystem::remove_all(dir);
        }
        std::fprintf(stderr, "compile: %s, session\n", effect ? "effect" : "source");
        // The session runs once per cache state whatever the repeat count, on a directory of its
        // own so that the changes runs have not filled it.
        const std::string dir = newCacheDir();
        runChild("session", effect, speeds, dir, sessionCold);
        runChild("session", effect, speeds, dir, sessionWarm);
        std::filesystem::remove_all(dir);
        report(effect, speeds, cold, warm, cacheFiles, sessionCold, sessionWarm);
    }
    return 0;
}
