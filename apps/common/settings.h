// --set NAME=VALUE: a user's parameter settings turned into the set-parameter
// calls a host makes, checked against the module's parameter list.
//
// VALUE by parameter type: for floats and colour channels a host value 0..1
// (a plain number from 0 to 1, or host:V), or the value as the plug-in shows
// it (x2.00, x2, 90 deg, 90, 50%, Off); an option label, in any case when
// that names one label; on/off for toggles and buttons; any text for text
// parameters; #RRGGBB on a colour's hue parameter, which sets its hue, _Sat,
// _Bri and _Alpha (1). Anything else is a usage CommandError that names close
// matches or the range shown.
//
// A shown value is found by asking the plug-in: its value texts grow or fall
// with the host value, so a bisection finds the lowest host value whose text
// reads so. Texts may depend on other parameters (Count on the style), so they
// are read from an instance of its own set as the settings before leave it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/instance.h"
#include "host/module.h"

namespace pw::render {

// Parses one plug-in's settings in order. The GL context must be current
// while it parses and when it is destroyed (its instance is made on first need).
class SettingsParser {
public:
    // made: settings in force before these (a preset's, the viewer's so far).
    explicit SettingsParser(std::shared_ptr<host::Module> module, std::vector<host::ParamChange> made = {});
    ~SettingsParser();
    SettingsParser(SettingsParser&&) noexcept;
    SettingsParser& operator=(SettingsParser&&) noexcept;

    // flag is the option the settings came with ("--set"), for messages.
    // Later settings read their value texts with these made.
    std::vector<host::ParamChange> parse(const std::vector<std::string>& settings, const std::string& flag);
    const host::Module& module() const { return *module_; }

private:
    void parseOne(const std::string& setting, const std::string& flag, std::vector<host::ParamChange>& out);
    float floatValue(const host::ParamInfo& p, const std::string& value, const std::string& where);
    float shownValue(const host::ParamInfo& p, const std::string& typed, const std::string& where);
    std::string textAt(uint32_t index, float value);
    host::Instance& probe();

    std::shared_ptr<host::Module> module_;
    std::vector<host::ParamChange> made_;
    std::unique_ptr<host::Instance> probe_;
};

// The value a list of settings leaves a parameter at: its last setting, else its default.
float settledValue(const host::ParamInfo& p, const std::vector<host::ParamChange>& settings);

// One list of settings on their own.
std::vector<host::ParamChange> parseSettings(const std::shared_ptr<host::Module>& module,
                                             const std::vector<std::string>& settings, const std::string& flag);

// The #RRGGBB that --set turns into exactly this hue, saturation and
// brightness, if there is one.
std::optional<std::string> hexColour(float hue, float saturation, float brightness);

// Up to five candidates that look like what was typed, closest first.
std::vector<std::string> closeMatches(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace pw::render
