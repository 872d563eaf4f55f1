/*
 * Compares a value the plug-in reports with the last one sent for that parameter and words a note
 * if they differ. An event without a value, or for a parameter that was not set, gives none.
 */
#include "apps/common/override_note.h"

#include <algorithm>

namespace pw::render {

std::optional<std::string> overrideNote(const host::Module& module, const std::vector<host::ParamChange>& sent,
                                        const host::EventUpdate& event) {
    if (!event.value) return std::nullopt;
    // The last setting of a parameter is the one that stood.
    const auto setting =
        std::find_if(sent.rbegin(), sent.rend(), [&](const host::ParamChange& c) { return c.index == event.index; });
    if (setting == sent.rend()) return std::nullopt;
    // Null when the change holds something other than a float, which cannot be compared here.
    const float* set = std::get_if<float>(&setting->value);
    const host::ParamInfo* p = module.param(event.index);
    if (set == nullptr || *set == *event.value || p == nullptr) return std::nullopt;
    std::string line = "the plug-in changed \"" + p->name + "\" after it was set";
    // Relies on the colour types being numbered in one run from hue to alpha.
    if (p->type >= ffgl::kParamHue && p->type <= ffgl::kParamAlpha) {
        line +=
            " (colour slots follow the palette while their count is \"Auto\": "
            "set the count, or a custom palette, to keep your colours)";
    }
    return line;
}

}  // namespace pw::render
