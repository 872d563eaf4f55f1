#include "apps/render/loop_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace pw::render {
namespace {

// The parameters that drive a clock, and the option that ties it to the beat
// (its first choice leaves it free). {who} is whose clock, {shown} its rate as shown.
struct Clock {
    const char* rate;
    const char* sync;  // nullptr: the clock has none
    const char* note;
};
constexpr Clock kClocks[] = {
    {"Speed", "BPM Sync",
     "{who}Speed {shown} with BPM Sync Off runs free of the beat: set BPM Sync (e.g. \"BPM Sync=1 Bar\") or "
     "Speed=x0"},
    {"Spin", "BPM Sync", "{who}Spin with BPM Sync Off turns free of the beat ({shown}): set BPM Sync or Spin=Off"},
    {"Hue Run", nullptr, "{who}Hue Run {shown} turns the hue free of the beat (it has no BPM Sync): set Hue Run=x0"},
    {"Map Speed", "Map BPM Sync",
     "{who}Map Speed {shown} with Map BPM Sync Off runs the map free of the beat: set Map BPM Sync or Map Speed=x0"},
};

// The options whose choices change how long a pattern takes to come round.
constexpr const char* kPeriodParams[] = {"BPM Sync", "Map BPM Sync", "Color Count"};

// The parameter that says whose style an effect paints with; its text names the stage.
constexpr const char* kStageParam = "Source Color";

std::string shown(host::Instance& instance, uint32_t index) {
    return instance.displayText(index).value_or("");
}

// A rate at rest shows no number but 0, or none at all ("x0.00", "Off").
bool atRest(const std::string& text) {
    const size_t digit = text.find_first_of("123456789");
    return digit == std::string::npos;
}

void clocksOf(host::Instance& instance, const std::string& who, std::vector<std::string>& out) {
    const host::Module& module = instance.module();
    for (const Clock& c : kClocks) {
        const host::ParamInfo* rate = module.findParam(c.rate);
        if (rate == nullptr || instance.visibility(rate->index) != ffgl::kTrue) continue;
        const std::string text = shown(instance, rate->index);
        if (atRest(text)) continue;
        if (c.sync != nullptr) {
            const host::ParamInfo* sync = module.findParam(c.sync);
            if (sync == nullptr || sync->elements.empty() || shown(instance, sync->index) != sync->elements[0].label)
                continue;
        }
        std::string note = c.note;
        note.replace(note.find("{who}"), 5, who);
        note.replace(note.find("{shown}"), 7, text);
        out.push_back(note);
    }
}

}  // namespace

std::vector<std::string> freeRunningClocks(host::Instance& output, host::Instance* followed) {
    std::vector<std::string> out;
    const host::ParamInfo* stage = output.module().findParam(kStageParam);
    // The effect shows its own style's motion only while it paints with it.
    const std::string stageText = stage != nullptr ? shown(output, stage->index) : std::string();
    clocksOf(output, stage != nullptr ? "the effect's " + stageText + ": " : "", out);
    // A followed source moves the effect's picture only while the effect follows a link.
    if (followed != nullptr && stageText.rfind("Follow", 0) == 0) clocksOf(*followed, "the followed source's ", out);
    return out;
}

namespace {

// The lengths, in frames from the clip's first, whose following frames are
// compared with its first ones: the clip's, then whole bars up to searchBars.
std::vector<int64_t> comparedLengths(const Timing& timing, int64_t clipFrames, int64_t searchBars) {
    const double framesPerBar = 4.0 * 60.0 / timing.bpm * timing.fps;
    std::vector<int64_t> lengths = {clipFrames};
    for (int64_t k = 1; k <= searchBars; ++k) {
        const double exact = static_cast<double>(k) * framesPerBar;
        const int64_t whole = std::llround(exact);
        if (std::fabs(exact - static_cast<double>(whole)) <= 1e-6) lengths.push_back(whole);
    }
    return lengths;
}

}  // namespace

int64_t checkedFrames(const Timing& timing, int64_t first, int64_t clipFrames, int64_t searchBars) {
    const std::vector<int64_t> lengths = comparedLengths(timing, clipFrames, searchBars);
    return first + *std::max_element(lengths.begin(), lengths.end()) + kComparedFrames;
}

LoopFrames compareBars(LayerStack& stack, const Timing& timing, int64_t first, int64_t clipFrames, int64_t searchBars,
                       const std::function<void()>& frameDone) {
    const std::vector<int64_t> lengths = comparedLengths(timing, clipFrames, searchBars);
    const double framesPerBar = 4.0 * 60.0 / timing.bpm * timing.fps;
    // The largest difference so far after each length, in the order of lengths.
    std::vector<int> differences(lengths.size(), 0);
    auto comparedAfter = [&](int64_t frame, size_t length) {
        const int64_t offset = frame - first - lengths[length];
        return offset >= 0 && offset < kComparedFrames ? std::optional<int64_t>(offset) : std::nullopt;
    };

    LoopFrames result;
    std::vector<Image> firstFrames;
    const int64_t last = checkedFrames(timing, first, clipFrames, searchBars);
    frameDone();  // frame 0, run by the caller
    if (first == 0) firstFrames.push_back(stack.picture());
    for (int64_t frame = 1; frame < last; ++frame) {
        bool drawn = frame >= first && frame < first + kComparedFrames;
        for (size_t l = 0; l < lengths.size(); ++l) drawn = drawn || comparedAfter(frame, l);
        stack.run(frame, drawn);
        frameDone();
        if (!drawn) continue;
        const Image picture = stack.picture();
        if (frame < first + kComparedFrames) firstFrames.push_back(picture);
        for (size_t l = 0; l < lengths.size(); ++l) {
            const std::optional<int64_t> offset = comparedAfter(frame, l);
            if (!offset) continue;
            differences[l] = std::max(differences[l], largestDifference(firstFrames[*offset], picture));
            if (*offset + 1 < kComparedFrames) continue;
            if (l == 0) result.difference = differences[l];
            if (l > 0 && !result.smallest && differences[l] <= kLoopTolerance)
                result.smallest = std::llround(static_cast<double>(lengths[l]) / framesPerBar);
        }
        if (result.smallest && frame >= first + clipFrames + kComparedFrames - 1) break;
    }
    return result;
}

std::vector<LoopingChoice> loopingChoices(host::Instance& output,
                                          const std::function<bool(const host::ParamChange&)>& loops) {
    std::vector<LoopingChoice> found;
    for (const char* name : kPeriodParams) {
        const host::ParamInfo* param = output.module().findParam(name);
        if (param == nullptr || param->elements.empty() || output.visibility(param->index) != ffgl::kTrue) continue;
        const std::string current = shown(output, param->index);
        LoopingChoice choice{name, {}};
        for (size_t e = 1; e < param->elements.size(); ++e) {
            const host::ParamElement& element = param->elements[e];
            if (element.label != current && loops({param->index, element.value}))
                choice.labels.push_back(element.label);
        }
        if (!choice.labels.empty()) found.push_back(std::move(choice));
    }
    return found;
}

std::string choicesText(const std::vector<LoopingChoice>& choices) {
    auto listed = [](const std::vector<std::string>& items, const std::string& separator) {
        std::string text;
        for (size_t i = 0; i < items.size(); ++i)
            text += (i == 0 ? "" : i + 1 == items.size() ? separator : ", ") + items[i];
        return text;
    };
    std::vector<std::string> each;
    for (const LoopingChoice& c : choices) each.push_back(c.param + " " + listed(c.labels, " or "));
    return each.empty() ? std::string() : "with " + listed(each, ", or ");
}

int largestDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 255;
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
    return largest;
}

}  // namespace pw::render
