/*
 * Turns a JSON preset into parameter changes for the plug-ins being rendered, and writes settings
 * back as such a preset. Parsing only checks the shape and stores each value as text, in file
 * order; names and values are checked when settings() feeds them one by one to a SettingsParser,
 * which knows the module. The way back, presetText, reduces a run's settings to the last one per
 * parameter, leaves out those at their default, and folds a colour's parts into one #RRGGBB where
 * that loses nothing.
 */
#include "apps/common/preset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "apps/common/colour_params.h"
#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"

namespace pw::render {
namespace {

// Keeps the file's order: settings apply in it, as repeated --set do.
using Json = nlohmann::ordered_json;

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The shortest text that reads back as exactly this float, through a double as a JSON reader does.
std::string floatText(float value) {
    char text[32];
    // Nine significant digits always identify a float, so the loop ends with a match at the latest
    // there. 0.1f stops at one digit as "0.1", although its exact value is nearer 0.10000000149.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (static_cast<float>(std::strtod(text, nullptr)) == value) break;
    }
    return text;
}

// The same search for a double, where 17 digits are enough. The range message uses it so that
// 1.00000001 is quoted as such; through a float it would read "1".
std::string doubleText(double value) {
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

// The types whose JSON number is a host value. For the four others the number goes on as plain
// text, so that 1 for a boolean is read as the switch text "1", which means on.
bool takesNumber(const host::ParamInfo& p) {
    return p.type != ffgl::kParamOption && p.type != ffgl::kParamBoolean && p.type != ffgl::kParamEvent &&
           p.type != ffgl::kParamText;
}

std::string sectionsHint() {
    return " A preset holds parameters, or the sections \"source\" and \"effect\" holding them.";
}

}  // namespace

Preset Preset::read(const std::string& path, const std::vector<Plugin>& rendered) {
    checkReadable("--preset", path);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw usageError("--preset " + path + ": cannot read it");
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), path, rendered);
}

Preset Preset::parse(const std::string& text, const std::string& path, const std::vector<Plugin>& rendered) {
    const std::string where = "--preset " + path + ": ";
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        // The reader's own text after its "[json.exception...] " tag says where.
        const std::string what = e.what();
        const size_t tag = what.find("] ");
        throw usageError(where + "not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
    // Valid JSON can also be a list or a bare value, which has no names to set.
    if (!doc.is_object())
        throw usageError(where + "expected a JSON object of parameter names and values, e.g. {\"Style\": \"Radial\"}.");

    Preset preset;
    preset.path_ = path;
    // Converts one object's members to entries. The section name only goes into messages, and is
    // empty for a file without sections.
    auto entries = [&](const Json& object, const std::string& section) {
        std::vector<Entry> out;
        for (const auto& [name, value] : object.items()) {
            Entry e{name, {}, std::nullopt};
            if (value.is_string()) {
                e.value = value.get<std::string>();
            } else if (value.is_boolean()) {
                e.value = value.get<bool>() ? "on" : "off";
            } else if (value.is_number()) {
                // Kept as a double for the range check in settings(), while the text is that of
                // the float the host will get.
                e.number = value.get<double>();
                e.value = floatText(static_cast<float>(*e.number));
            } else {
                throw usageError(where + section + quoted(name) +
                                 ": give a number, an option label, \"on\"/\"off\" or \"#RRGGBB\", not " +
                                 value.dump() + "." + (value.is_object() ? sectionsHint() : ""));
            }
            out.push_back(std::move(e));
        }
        return out;
    };

    // One object among the values makes the whole file sectioned, so a bare {"Speed": 0.5} member
    // beside a section is refused below as an unknown section. An empty file object counts as
    // unsectioned and gives an empty section.
    const bool sectioned = std::any_of(doc.begin(), doc.end(), [](const Json& v) { return v.is_object(); });
    if (!sectioned) {
        // The plug-in drawn last takes the settings, so rendered must not be empty.
        preset.sections_[rendered.back()] = entries(doc, "");
        return preset;
    }
    std::optional<Plugin> unused;  // the first plug-in with settings that is not rendered
    for (const auto& [key, value] : doc.items()) {
        std::optional<Plugin> plugin;
        for (Plugin p : {Plugin::Source, Plugin::Effect}) {
            if (key == pluginName(p)) plugin = p;
        }
        if (!plugin || !value.is_object()) {
            throw usageError(where + quoted(key) + ": not a plug-in section." + didYouMean(key, {"source", "effect"}) +
                             sectionsHint());
        }
        // Each render takes its own plug-ins' sections: one preset of the viewer's
        // serves the source, the effect and both. The others are still checked.
        std::vector<Entry> section = entries(value, quoted(key) + " ");
        // Stored even when empty: a file with an empty section for a rendered plug-in counts as
        // meant for this render and is not refused below.
        if (std::find(rendered.begin(), rendered.end(), *plugin) != rendered.end())
            preset.sections_[*plugin] = std::move(section);
        else if (!section.empty() && !unused)
            unused = plugin;
    }
    // A file with settings for none of the plug-ins rendered was meant for another render.
    if (preset.sections_.empty() && unused) {
        throw usageError(where + "holds only " + quoted(pluginName(*unused)) + " settings, but " +
                         (*unused == Plugin::Source ? "the source is rendered only with effect --follow"
                                                    : "this render has no effect"));
    }
    return preset;
}

// Each entry goes through the parser by itself, and the parser keeps what it accepted, so a value
// given as shown is read with the file's earlier settings in force. An error in a later entry
// throws after the earlier ones have been kept.
std::vector<host::ParamChange> Preset::settings(Plugin plugin, SettingsParser& parser) const {
    const host::Module& module = parser.module();
    const auto section = sections_.find(plugin);
    if (section == sections_.end()) return {};
    const std::string flag = "--preset " + path_ + " (" + pluginName(plugin) + ")";
    std::vector<host::ParamChange> out;
    for (const Entry& e : section->second) {
        std::string setting = e.name + "=" + e.value;
        // A number is the host value, as --save-preset writes it; a string is as --set reads it.
        const host::ParamInfo* p = findParam(module, e.name);
        // A name the module lacks gives null here and goes on to the parser, whose message
        // suggests similar names.
        if (e.number && p != nullptr && takesNumber(*p)) {
            // Checked on the double: a float would round 1.0000001 into range.
            if (!(*e.number >= 0.0 && *e.number <= 1.0)) {
                throw usageError(flag + " " + quoted(e.name) + ": " + quoted(p->name) +
                                 " takes a number from 0 to 1, not " + doubleText(*e.number) + ".");
            }
            // Without the prefix the parser would look for a host value whose shown text is that
            // number: 0.25 would mean "0.25" on display, not a quarter of the range.
            setting = e.name + "=host:" + e.value;
        }
        // One entry can give several changes, as a hex colour sets each part of its colour.
        for (host::ParamChange& c : parser.parse({setting}, flag)) out.push_back(std::move(c));
    }
    return out;
}

std::string presetText(const std::vector<PluginSettings>& plugins) {
    Json doc = Json::object();
    for (const PluginSettings& ps : plugins) {
        const host::Module& module = *ps.module;
        std::map<uint32_t, size_t> last;  // parameter -> its last setting
        // Later settings overwrite earlier ones, so each parameter ends with the position of its
        // last.
        for (size_t i = 0; i < ps.settings.size(); ++i) last[ps.settings[i].index] = i;
        auto value = [&](const host::ParamInfo& p) { return settledValue(p, ps.settings); };
        // Goes through the shortest text so that the JSON shows 0.1 and not 0.10000000149011612;
        // read back and cast to float, it is the same value.
        auto number = [](float v) { return Json(std::strtod(floatText(v).c_str(), nullptr)); };

        // Each entry goes where its last setting was: a later setting may depend on an earlier one.
        std::vector<std::tuple<size_t, std::string, Json>> entries;
        std::set<uint32_t> done;
        for (const host::ParamInfo& p : module.params()) {
            // A hue passes even when it was never set itself, because its saturation or brightness
            // may have been. Parts already handled with their hue are in done.
            if (done.count(p.index) != 0 || (last.count(p.index) == 0 && p.type != ffgl::kParamHue)) continue;
            if (p.type == ffgl::kParamHue) {
                const std::array<const host::ParamInfo*, 4> colour = colourParams(module, p);
                std::vector<const host::ParamInfo*> changed;
                size_t place = 0;
                for (const host::ParamInfo* c : colour) {
                    if (c == nullptr) continue;
                    done.insert(c->index);
                    if (value(*c) != c->defaultValue) changed.push_back(c);
                    // A colour written as one entry takes the place of the latest setting among
                    // its parts.
                    if (last.count(c->index) != 0) place = std::max(place, last[c->index]);
                }
                if (changed.empty()) continue;
                // A hex colour sets the fourth part to 1, so it can stand for this colour only
                // where that part is missing or already 1. hexColour gives nothing when the 8-bit
                // channels would not bring back the exact floats; the parts are then written one
                // by one.
                if (colour[1] != nullptr && colour[2] != nullptr &&
                    (colour[3] == nullptr || value(*colour[3]) == 1.0f)) {
                    if (std::optional<std::string> hex = hexColour(value(p), value(*colour[1]), value(*colour[2]))) {
                        entries.emplace_back(place, p.name, *hex);
                        continue;
                    }
                }
                // A part that is off its default must have been set, so last holds its position.
                for (const host::ParamInfo* c : changed)
                    entries.emplace_back(last[c->index], c->name, number(value(*c)));
                continue;
            }
            done.insert(p.index);
            const auto& set = ps.settings[last[p.index]].value;
            if (p.isText()) {
                const std::string& text = std::get<std::string>(set);
                if (text != p.defaultText) entries.emplace_back(last[p.index], p.name, text);
                continue;
            }
            const float v = std::get<float>(set);
            if (v == p.defaultValue) continue;
            Json form;
            if (p.isOption() && !p.elements.empty()) {
                // --set gives options by label only, so the value is one of the elements'.
                size_t element = 0;
                // Picks the element whose value is nearest, the first of them on a tie.
                for (size_t i = 0; i < p.elements.size(); ++i) {
                    if (std::abs(p.elements[i].value - v) < std::abs(p.elements[element].value - v)) element = i;
                }
                form = p.elements[element].label;
            } else if (p.type == ffgl::kParamBoolean || p.type == ffgl::kParamEvent) {
                form = v >= 0.5f ? "on" : "off";
            } else {
                form = number(v);
            }
            entries.emplace_back(last[p.index], p.name, std::move(form));
        }
        // The loop ran in the module's order; this restores the order of setting. With Speed,
        // Mode, Speed set in turn, Mode has place 1 and Speed place 2, so Mode comes first.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        Json section = Json::object();
        for (auto& [place, name, form] : entries) section[name] = std::move(form);
        // A plug-in with nothing to save still gets an empty section, which parse() recognises as
        // a section.
        doc[pluginName(ps.plugin)] = std::move(section);
    }
    return doc.dump(2) + "\n";
}
}  // namespace pw::render
