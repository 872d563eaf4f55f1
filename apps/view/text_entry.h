// What a person types into the panel: a slider's Ctrl+click field, a colour's
// hex field. Both take the forms prismwell-render --set takes, read by the
// same parser, so "x2.00" on Speed is x2.00 and #FF3366 draws #FF3366.
#pragma once

#include <string>
#include <vector>

#include "apps/common/module_paths.h"
#include "apps/view/panel_model.h"
#include "host/frame.h"

namespace pw::view {

class Viewer;

// The colour's hex field: #RRGGBB of its hue, saturation and brightness (its
// alpha is the picker's alone).
std::string colourHex(const Control& control);

// Queues what was typed into control; a colour keeps its alpha. Throws a
// usage CommandError naming the control when the text is no value for it.
std::vector<host::ParamChange> enterText(Viewer& viewer, render::Plugin plugin, const Control& control,
                                         const std::string& typed);

}  // namespace pw::view
