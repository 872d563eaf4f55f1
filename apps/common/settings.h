// --set NAME=VALUE: a user's parameter settings turned into the set-parameter
// calls a host makes, checked against the module's parameter list.
//
// NAME is a parameter's name, in any case when only one name reads so. VALUE
// by parameter type: for floats and colour channels the value as the plug-in
// shows it (x2.00, x2 or 2; 90 deg or 90; 50%; Off), or host:V for the host
// value V from 0 to 1; an option label, in any case when only one label
// reads so; on/off for toggles and buttons; any text for text parameters;
// #RRGGBB on a colour's hue parameter, which sets its hue, _Sat, _Bri and
// _Alpha (1). Anything else is a usage CommandError that names close matches
// or the range shown.
//
// A shown value is found by asking the plug-in: its value texts grow or fall
// with the host value, so two bisections find the lowest and the highest host
// value whose text reads so, and the middle of them is taken (the end of the
// host range where they reach it: 0 deg is 0, 100% of 0%..100% is 1). Texts
// may depend on other parameters (Count on the style), so they are read from
// an instance of its own set as the settings before leave it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/names.h"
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
    // One value for a parameter already known (a panel's typed entry), as
    // parse() reads "NAME=VALUE"; later settings read their texts with it made.
    std::vector<host::ParamChange> parseValue(const host::ParamInfo& p, const std::string& value,
                                              const std::string& flag);
    const host::Module& module() const { return *module_; }

private:
    void parseOne(const std::string& setting, const std::string& flag, std::vector<host::ParamChange>& out);
    void valueOf(const host::ParamInfo& p, const std::string& value, const std::string& where,
                 std::vector<host::ParamChange>& out);
    void keep(const std::vector<host::ParamChange>& changes);
    float floatValue(const host::ParamInfo& p, const std::string& value, const std::string& where);
    float shownValue(const host::ParamInfo& p, const std::string& typed, const std::string& where);
    std::string textAt(uint32_t index, float value);
    host::Instance& probe();

    std::shared_ptr<host::Module> module_;
    std::vector<host::ParamChange> made_;
    std::unique_ptr<host::Instance> probe_;
};

// The parameter a typed name picks (see findName), or null.
const host::ParamInfo* findParam(const host::Module& module, const std::string& name);

// The value a list of settings leaves a parameter at: its last setting, else its default.
float settledValue(const host::ParamInfo& p, const std::vector<host::ParamChange>& settings);
// The label a list of settings leaves an option at.
std::string settledLabel(const host::ParamInfo& option, const std::vector<host::ParamChange>& settings);

// One list of settings on their own.
std::vector<host::ParamChange> parseSettings(const std::shared_ptr<host::Module>& module,
                                             const std::vector<std::string>& settings, const std::string& flag);

// The #RRGGBB that --set turns into exactly this hue, saturation and
// brightness, if there is one.
std::optional<std::string> hexColour(float hue, float saturation, float brightness);

// The 8-bit #RRGGBB closest to this hue, saturation and brightness.
std::string nearestHexColour(float hue, float saturation, float brightness);

}  // namespace pw::render
