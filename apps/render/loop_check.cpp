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

LoopFrames compareBars(LayerStack& stack, const Timing& timing, int64_t first, int64_t clipFrames) {
    const double framesPerBar = 4.0 * 60.0 / timing.bpm * timing.fps;
    // The frame k bars after the first, when the bar ends on a whole frame.
    auto barFrame = [&](int64_t k) -> std::optional<int64_t> {
        const double exact = static_cast<double>(k) * framesPerBar;
        const int64_t whole = std::llround(exact);
        if (std::fabs(exact - static_cast<double>(whole)) > 1e-6) return std::nullopt;
        return first + whole;
    };
    std::vector<int64_t> wanted = {first + clipFrames};
    for (int64_t k = 1; k <= kLoopSearchBars; ++k) {
        if (const std::optional<int64_t> f = barFrame(k)) wanted.push_back(*f);
    }
    std::sort(wanted.begin(), wanted.end());

    LoopFrames result;
    std::optional<Image> firstFrame;
    if (first == 0) firstFrame = stack.picture();
    for (int64_t frame = 1; frame <= wanted.back(); ++frame) {
        const bool drawn = frame == first || std::binary_search(wanted.begin(), wanted.end(), frame);
        stack.run(frame, drawn);
        if (!drawn) continue;
        if (frame == first) {
            firstFrame = stack.picture();
            continue;
        }
        const int difference = largestDifference(*firstFrame, stack.picture());
        if (frame == first + clipFrames) result.difference = difference;
        if (!result.smallest && difference <= kLoopTolerance) {
            for (int64_t k = 1; k <= kLoopSearchBars; ++k) {
                if (barFrame(k) == frame) result.smallest = k;
            }
        }
        if (result.smallest && frame >= first + clipFrames) break;
    }
    return result;
}

int largestDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 255;
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
    return largest;
}

}  // namespace pw::render
