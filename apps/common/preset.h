// --preset / --save-preset: parameter settings kept in a JSON file, in the
// value forms --set takes.
//
//   {"source": {"Style": "Radial", "Color A": "#FF8000", "Speed": 0.25},
//    "effect": {"Map Mode": "Duotone", "Gamma": "1.20", "Invert RGB": "on"}}
//
// A section per plug-in, each taken by the renders that draw its plug-in (the
// others' are checked, not used; a file with settings for none of them is
// refused); a file without sections ({"Style": "Radial"}) is for the plug-in
// rendered (the effect, with --follow). Host values 0..1 are JSON numbers;
// values as shown ("x2"), labels, on/off and #RRGGBB strings (true/false also
// work).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/module_paths.h"
#include "apps/common/settings.h"
#include "host/frame.h"
#include "host/module.h"

namespace pw::render {

class Preset {
public:
    // Reads the file and checks its shape: rendered lists the render's
    // plug-ins, the one drawn last. Throws a usage CommandError.
    static Preset read(const std::string& path, const std::vector<Plugin>& rendered);
    // The same for a file's text already in memory; path names it in messages.
    static Preset parse(const std::string& text, const std::string& path, const std::vector<Plugin>& rendered);

    // The plug-in's settings in the file's order, checked as --set checks
    // them; empty when the file has none for it. The parser goes on from them.
    std::vector<host::ParamChange> settings(Plugin plugin, SettingsParser& parser) const;

private:
    struct Entry {
        std::string name;
        std::string value;             // as --set would take it
        std::optional<double> number;  // when the file gave a number
    };
    std::string path_;
    std::map<Plugin, std::vector<Entry>> sections_;
};

// One rendered plug-in and every setting it was given, in order.
struct PluginSettings {
    Plugin plugin;
    const host::Module* module;
    std::vector<host::ParamChange> settings;
};

// The preset that reproduces these settings: every parameter left off its
// default, by its last setting.
std::string presetText(const std::vector<PluginSettings>& plugins);

}  // namespace pw::render
