// A colour as a host's colour picker groups it: its hue parameter and the
// saturation, brightness and alpha parameters named after it ("Color A",
// "Color A_Sat", "Color A_Bri", "Color A_Alpha").
#pragma once

#include <array>
#include <cstdint>

#include "ffgl/abi.h"
#include "host/module.h"

namespace pw::render {

struct ColourCompanion {
    const char* suffix;
    uint32_t type;
    const char* what;
};
constexpr ColourCompanion kColourCompanions[] = {{"_Sat", ffgl::kParamSaturation, "saturation"},
                                                 {"_Bri", ffgl::kParamBrightness, "brightness"},
                                                 {"_Alpha", ffgl::kParamAlpha, "alpha"}};

// The colour of a hue parameter: hue, saturation, brightness, alpha, each
// null where the module has none.
std::array<const host::ParamInfo*, 4> colourParams(const host::Module& module, const host::ParamInfo& hue);

// The companion p is (its entry in kColourCompanions) and the hue it belongs to; null when it is none.
std::pair<const ColourCompanion*, const host::ParamInfo*> colourOf(const host::Module& module,
                                                                   const host::ParamInfo& p);

}  // namespace pw::render
