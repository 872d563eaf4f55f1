// What a host says when a plug-in changes a parameter back in the frame it
// was set (colour slots following their palette while the count is "Auto"):
// the setting made is then not what the plug-in shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/module.h"

namespace pw::render {

// The line to tell the user when event reports a value other than the last
// of the changes sent with that frame for its parameter; nullopt otherwise.
std::optional<std::string> overrideNote(const host::Module& module, const std::vector<host::ParamChange>& sent,
                                        const host::EventUpdate& event);

}  // namespace pw::render
