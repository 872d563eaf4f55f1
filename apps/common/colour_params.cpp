/*
 * Links a hue parameter and its companions in both directions, matching on name suffix and type
 * from kColourCompanions. colourParams goes from the hue to its companions, colourOf from a
 * companion back to its hue. The first entry colourParams returns points at the caller's own hue
 * argument, which must outlive the array.
 */
#include "apps/common/colour_params.h"

#include <string>

namespace pw::render {

std::array<const host::ParamInfo*, 4> colourParams(const host::Module& module, const host::ParamInfo& hue) {
    std::array<const host::ParamInfo*, 4> out = {&hue, nullptr, nullptr, nullptr};
    for (size_t i = 0; i < 3; ++i) {
        const host::ParamInfo* p = module.findParam(hue.name + kColourCompanions[i].suffix);
        // A parameter with the right name but another type leaves its place null.
        if (p != nullptr && p->type == kColourCompanions[i].type) out[i + 1] = p;
    }
    return out;
}

std::pair<const ColourCompanion*, const host::ParamInfo*> colourOf(const host::Module& module,
                                                                   const host::ParamInfo& p) {
    for (const ColourCompanion& c : kColourCompanions) {
        const std::string suffix = c.suffix;
        // The name must be longer than the suffix, so that a hue name remains: "Color A_Sat"
        // leaves "Color A".
        if (p.type != c.type || p.name.size() <= suffix.size() ||
            p.name.compare(p.name.size() - suffix.size(), std::string::npos, suffix) != 0)
            continue;
        const host::ParamInfo* hue = module.findParam(p.name.substr(0, p.name.size() - suffix.size()));
        if (hue != nullptr && hue->type == ffgl::kParamHue) return {&c, hue};
    }
    return {nullptr, nullptr};
}

}  // namespace pw::render
