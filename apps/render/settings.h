// --set NAME=VALUE: a user's parameter settings turned into the set-parameter
// calls a host makes, checked against the module's parameter list.
//
// VALUE by parameter type: a number 0..1 for floats and colour channels; an
// option label; on/off for toggles and buttons; any text for text parameters;
// #RRGGBB on a colour's hue parameter, which sets its hue, _Sat, _Bri and
// _Alpha (1). Anything else is a usage CommandError that names close matches.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/module.h"

namespace pw::render {

// flag is the option the settings came with ("--set"), for messages.
std::vector<host::ParamChange> parseSettings(const host::Module& module, const std::vector<std::string>& settings,
                                             const std::string& flag);

// The #RRGGBB that --set turns into exactly this hue, saturation and
// brightness, if there is one.
std::optional<std::string> hexColour(float hue, float saturation, float brightness);

// Up to five candidates that look like what was typed, closest first.
std::vector<std::string> closeMatches(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace pw::render
