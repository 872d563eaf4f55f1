#include "apps/render/loop_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/value_curves.h"
#include "styles/style_enums.h"

namespace pw::render {
namespace {

// The host value a parameter starts with: the last setting for it, else its default.
float startValue(const LoopLayer& layer, const host::ParamInfo& p) {
    float v = p.defaultValue;
    for (const host::ParamChange& c : *layer.settings) {
        if (c.index == p.index && std::holds_alternative<float>(c.value)) v = std::get<float>(c.value);
    }
    return v;
}

std::optional<float> valueOf(const LoopLayer& layer, const std::string& name) {
    const host::ParamInfo* p = layer.module->findParam(name);
    if (p == nullptr) return std::nullopt;
    return startValue(layer, *p);
}

// The option index a parameter starts at, or none when it is no option.
std::optional<size_t> optionOf(const LoopLayer& layer, const std::string& name) {
    const host::ParamInfo* p = layer.module->findParam(name);
    if (p == nullptr || p->elements.empty()) return std::nullopt;
    const float v = startValue(layer, *p);
    return std::min(static_cast<size_t>(std::max(v, 0.0f) + 0.5f), p->elements.size() - 1);
}

std::string labelOf(const LoopLayer& layer, const std::string& name) {
    const std::optional<size_t> element = optionOf(layer, name);
    return element ? layer.module->findParam(name)->elements[*element].label : std::string();
}

// An option over an enumeration: its index is the enumerator.
template <class E>
E choiceOf(const LoopLayer& layer, const std::string& name) {
    return static_cast<E>(optionOf(layer, name).value_or(0));
}

std::string speedText(float factor) {
    char text[32];
    std::snprintf(text, sizeof text, "x%.2f", static_cast<double>(factor));
    return text;
}

// The style clock of a source, or of the effect's style block (who names it in messages).
void styleClock(const LoopLayer& layer, const std::string& who, std::vector<std::string>& out) {
    if (labelOf(layer, "BPM Sync") != "Off") return;
    if (const std::optional<float> speed = valueOf(layer, "Speed"); speed && speedCurve(*speed) > 0.0f) {
        out.push_back(who + "Speed " + speedText(speedCurve(*speed)) + " with BPM Sync Off runs free of the beat: " +
                      "set BPM Sync (e.g. \"BPM Sync=1 Bar\") or Speed=0");
    }
    // Only the styles that turn read the spin.
    const bool turns = (styleRelevance(choiceOf<Style>(layer, "Style"), choiceOf<Mode>(layer, "Mode"),
                                       choiceOf<Layout>(layer, "Layout")) &
                        kRelevSpin) != 0;
    if (const std::optional<float> spin = valueOf(layer, "Spin"); turns && spin && spinRate(*spin) != 0.0f) {
        out.push_back(who + "Spin with BPM Sync Off turns free of the beat: set BPM Sync or Spin=0.5 (Off)");
    }
}

}  // namespace

std::vector<std::string> freeRunningClocks(const LoopLayer& output, const LoopLayer* followed) {
    std::vector<std::string> out;
    const bool effect = output.module->findParam("Source Color") != nullptr;
    if (!effect) {
        styleClock(output, "", out);
        return out;
    }
    const std::string source = labelOf(output, "Source Color");
    if (source == "Own Style") styleClock(output, "the effect's Own Style: ", out);
    if (followed != nullptr && source.rfind("Follow", 0) == 0) styleClock(*followed, "the followed source's ", out);
    if (const std::optional<float> run = valueOf(output, "Hue Run"); run && speedCurve(*run) > 0.0f) {
        out.push_back("Hue Run " + speedText(speedCurve(*run)) +
                      " turns the hue free of the beat (it has no BPM Sync): set Hue Run=0");
    }
    // Only the run modes move with the map's clock.
    const std::string map = labelOf(output, "Map Mode");
    if (map.find("Run") != std::string::npos && labelOf(output, "Map BPM Sync") == "Off") {
        if (const std::optional<float> speed = valueOf(output, "Map Speed"); speed && speedCurve(*speed) > 0.0f) {
            out.push_back("Map Speed " + speedText(speedCurve(*speed)) + " with Map BPM Sync Off runs " + map +
                          " free of the beat: set Map BPM Sync or Map Speed=0");
        }
    }
    return out;
}

int largestDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 255;
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
    return largest;
}

}  // namespace pw::render
