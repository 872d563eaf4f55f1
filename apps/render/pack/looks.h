// The looks a pack renders: preset files, each the settings of one plug-in,
// named by its file name without ".json". The built-in ones are the files of
// apps/render/pack/looks, built into the program; --looks takes a folder of
// the user's own, or names of built-in ones.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/common/module_paths.h"

namespace pw::render {

struct Look {
    std::string name;
    Plugin plugin = Plugin::Source;   // the effect recolours the test card
    nlohmann::ordered_json settings;  // NAME: VALUE as a preset section holds them
};

std::vector<Look> builtInLooks();

// --looks: every *.json of a folder (one that exists, or a name ending in
// "/"), else a comma-separated list of built-in looks. Throws a usage
// CommandError for a missing or empty folder, a file that is not a preset of
// one plug-in, or an unknown name.
std::vector<Look> chosenLooks(const std::string& option);

}  // namespace pw::render
