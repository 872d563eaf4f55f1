/*
 * Turns a script file into a list of checked commands before any of them runs. readScript trims
 * each line and passes it to parseLine, which looks the first word up in kVerbs, reads the rest in
 * the shape that row calls for, and then makes the checks particular to a verb. The first bad line
 * throws, so a caller gets the whole script or nothing. Along the way readScript follows the tab
 * lines, to fill in the plug-in for set and type lines that name none.
 */
#include "apps/view/script.h"

#include <fstream>
#include <sstream>

#include "apps/common/brand_palette.h"
#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"

namespace pw::view {
namespace {

using Verb = ScriptCommand::Verb;

// One row per command word; takes selects the case in parseLine that reads the rest of the line.
struct VerbInfo {
    const char* word;
    Verb verb;
    enum class Takes { Nothing, Plugin, PluginAndText, Text, Count, Bpm } takes;
};

// A new verb needs a row here, and, if it has fixed choices or writes a file, a check near the end
// of parseLine as well.
const VerbInfo kVerbs[] = {
    {"set", Verb::Set, VerbInfo::Takes::PluginAndText},
    {"type", Verb::Type, VerbInfo::Takes::PluginAndText},
    {"show", Verb::Show, VerbInfo::Takes::Text},
    {"input", Verb::Input, VerbInfo::Takes::Text},
    {"tab", Verb::Tab, VerbInfo::Takes::Plugin},
    {"frames", Verb::Frames, VerbInfo::Takes::Count},
    {"bpm", Verb::Bpm, VerbInfo::Takes::Bpm},
    {"tap", Verb::Tap, VerbInfo::Takes::Nothing},
    {"play", Verb::Play, VerbInfo::Takes::Nothing},
    {"pause", Verb::Pause, VerbInfo::Takes::Nothing},
    {"restart", Verb::Restart, VerbInfo::Takes::Nothing},
    {"screenshot", Verb::Screenshot, VerbInfo::Takes::Text},
    {"save-frame", Verb::SaveFrame, VerbInfo::Takes::PluginAndText},
    {"save-preset", Verb::SavePreset, VerbInfo::Takes::Text},
    {"colors", Verb::Colors, VerbInfo::Takes::Text},
    {"palette-from", Verb::PaletteFrom, VerbInfo::Takes::Text},
    {"panel", Verb::Panel, VerbInfo::Takes::Text},
    {"key", Verb::Key, VerbInfo::Takes::Text},
    {"quit", Verb::Quit, VerbInfo::Takes::Nothing},
};

// The \r is there for files with CRLF line ends, where getline leaves it on the line. A blank line
// gives an empty string.
std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The first word and the rest of the line after it.
std::pair<std::string, std::string> splitWord(const std::string& s) {
    // Only the first run of blanks splits: "save-preset my file.json" gives "save-preset" and "my
    // file.json", so file names may contain spaces.
    const size_t space = s.find_first_of(" \t");
    if (space == std::string::npos) return {s, {}};
    return {s.substr(0, space), trimmed(s.substr(space))};
}

// The match is exact, so "Source" or an empty word names no plug-in.
std::optional<render::Plugin> pluginNamed(const std::string& word) {
    if (word == "source") return render::Plugin::Source;
    if (word == "effect") return render::Plugin::Effect;
    return std::nullopt;
}

// Lines that may leave the plug-in out for the current tab's.
bool onTab(Verb verb) {
    return verb == Verb::Set || verb == Verb::Type;
}

ScriptCommand parseLine(const std::string& text, const std::string& at) {
    const auto [word, rest] = splitWord(text);
    const VerbInfo* info = nullptr;
    for (const VerbInfo& v : kVerbs) {
        if (word == v.word) info = &v;
    }
    if (info == nullptr) throw render::usageError(at + "unknown command \"" + word + "\"");
    ScriptCommand c;
    c.verb = info->verb;
    // Throws unless ok, quoting the line and the form it should have had.
    auto need = [&](bool ok, const std::string& form) {
        if (!ok) throw render::usageError(at + "\"" + text + "\": write " + word + " " + form);
    };
    switch (info->takes) {
        case VerbInfo::Takes::Nothing: need(rest.empty(), "alone"); break;
        case VerbInfo::Takes::Plugin:
            c.plugin = pluginNamed(rest);
            need(c.plugin.has_value(), "source|effect");
            break;
        case VerbInfo::Takes::PluginAndText: {
            const auto [plugin, argument] = splitWord(rest);
            // In "set Speed=0.5" the first word is no plug-in, so the whole rest becomes the
            // argument, with any blanks inside it kept.
            c.plugin = pluginNamed(plugin);
            // A setting may leave the plug-in out: readScript fills in the current tab's.
            c.argument = c.plugin || !onTab(c.verb) ? argument : rest;
            // Only a type line is checked for its = here; a set line merely needs some argument.
            need((c.plugin.has_value() || onTab(c.verb)) && !c.argument.empty() &&
                     (c.verb != Verb::Type || c.argument.find('=') != std::string::npos),
                 c.verb == Verb::Set    ? "[source|effect] NAME=VALUE"
                 : c.verb == Verb::Type ? "[source|effect] NAME=TEXT"
                                        : "source|effect FILE");
            break;
        }
        case VerbInfo::Takes::Text:
            c.argument = rest;
            need(!rest.empty(), "and what to " + word);
            break;
        case VerbInfo::Takes::Count:
        case VerbInfo::Takes::Bpm: {
            std::istringstream in(rest);
            const bool count = info->takes == VerbInfo::Takes::Count;
            long long frames = 0;
            double bpm = 0.0;
            // Catches whatever follows the number. For "frames 2.5" the whole-number read stops
            // after 2, the point lands in extra, and the line is refused.
            char extra = 0;
            const bool read = count ? static_cast<bool>(in >> frames) : static_cast<bool>(in >> bpm);
            // The BPM range is the one Transport::setBpm clamps to, so an accepted tempo is not
            // altered there.
            need(read && !(in >> extra) && (count ? frames >= 1 && frames <= 1000000 : bpm >= 20.0 && bpm <= 999.0),
                 count ? "N, a whole number from 1 to 1000000" : "B, from 20 to 999");
            c.number = count ? static_cast<double>(frames) : bpm;
            break;
        }
    }
    // Returns at the first match; otherwise the loop has by then built the full list, such as
    // "source|effect|both", for the message.
    auto oneOf = [&](std::initializer_list<const char*> words) {
        std::string form;
        for (const char* w : words) {
            if (rest == w) return;
            form += (form.empty() ? "" : "|") + std::string(w);
        }
        need(false, form);
    };
    if (c.verb == Verb::Show) oneOf({"source", "effect", "both"});
    if (c.verb == Verb::Input) oneOf({"card", "source", "picture"});
    if (c.verb == Verb::Key) oneOf({"S", "P"});
    // A file no save could write is refused before the first frame, as prismwell-render refuses it.
    if (c.verb == Verb::Screenshot || c.verb == Verb::SaveFrame || c.verb == Verb::SavePreset || c.verb == Verb::Panel)
        render::checkWritable(at + word, c.argument);
    // Brand colours are had before the first frame: a bad code or picture stops the script there.
    if (c.verb == Verb::Colors) c.colours = render::parseColorList(c.argument, at + word);
    if (c.verb == Verb::PaletteFrom)
        c.colours = render::coloursOf(render::paletteFromPicture(c.argument, {}, at + word));
    return c;
}

}  // namespace

// The same prefix readScript gives parseLine, so messages from reading and from running a script
// look alike.
std::string Script::where(const ScriptCommand& command) const {
    return path + ":" + std::to_string(command.line) + ": ";
}

Script readScript(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw render::usageError("cannot read the script " + path);
    Script script{path, {}};
    render::Plugin tab = render::Plugin::Source;  // the panel's first tab
    std::string line;
    // Blank and comment lines are counted too, so the numbers agree with a text editor's.
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string text = trimmed(line);
        // The text is already trimmed, so an indented # starts a comment as well.
        if (text.empty() || text[0] == '#') continue;
        ScriptCommand c = parseLine(text, path + ":" + std::to_string(number) + ": ");
        c.line = number;
        // parseLine has refused a tab line without a plug-in, so there is one to read here.
        if (c.verb == Verb::Tab) tab = *c.plugin;
        // Settled while reading: after "tab effect", a plain "set Speed=0.5" goes to the effect
        // until the next tab line. Naming a plug-in on a set line does not change the tab.
        if (onTab(c.verb) && !c.plugin) c.plugin = tab;
        script.commands.push_back(std::move(c));
    }
    return script;
}

std::string settingFlag(const ScriptCommand& command) {
    // readScript has filled in the plug-in of each set and type line, so the fallback matters only
    // for commands made otherwise.
    return std::string(command.verb == Verb::Type ? "type " : "set ") +
           render::pluginName(command.plugin.value_or(render::Plugin::Source));
}

}  // namespace pw::view
