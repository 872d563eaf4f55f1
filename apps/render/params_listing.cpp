#include "apps/render/params_listing.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "apps/common/colour_params.h"
#include "apps/common/command_error.h"
#include "host/instance.h"

namespace pw::render {
namespace {

// A size any host offers; value texts do not depend on it.
constexpr uint32_t kWidth = 640, kHeight = 360;

// What each parameter does, for the reference: the one place it is written.
// Rows for one plug-in only come before the shared row of the same name.
struct Description {
    const char* plugin;  // "source", "effect", or nullptr for both
    const char* name;
    const char* text;
};
constexpr Description kDescriptions[] = {
    {"effect", "Source Color", "paints the picture with a colour style: the effect's own, or a source's by its link"},
    {"effect", "Apply", "how the style's colour goes onto the picture"},
    {"effect", "Source Mix", "how much of the Source Color result replaces the picture"},
    {nullptr, "Style", "the colour style drawn"},
    {"source", "Palette", "the palette the style paints with"},
    {"effect", "Style Palette", "the palette the effect's own style paints with"},
    {nullptr, "Colors", "the seven colours 7 Color steps through"},
    {nullptr, "Color Count", "how many colour slots the style uses; Auto takes the palette's count"},
    {nullptr, "Mode", "how 7 Color moves through its colours"},
    {nullptr, "Layout", "where 7 Color draws: the whole picture, a strip, the border or a circle"},
    {nullptr, "Speed", "how fast the style moves (x0.00 stands still)"},
    {nullptr, "Direction", "which way the pattern runs: along Angle or across the picture"},
    {nullptr, "BPM Sync",
     "ties the motion to the beat, one step per this length: Solid and 7 Color move on one colour; Combo Split's "
     "line and Angular turn an eighth of a turn (round after 8 lengths); Combo Split's bands move half a band and "
     "60-30-10 a quarter of its bands (round after 4); Gradient and Radial run a quarter of the way along their "
     "colours, there and back after 8; Off runs on Speed"},
    {nullptr, "Spin", "turns the pattern by this much per second, or per BPM Sync length; the middle is Off"},
    {nullptr, "Reverse", "runs the motion backwards"},
    {nullptr, "Restart", "starts the motion again from its beginning"},
    {nullptr, "Scale", "the size of the pattern"},
    {nullptr, "Angle", "the direction of the pattern"},
    {nullptr, "Softness", "how soft the edges between colours are"},
    {nullptr, "Count", "how many times the pattern repeats (by style)"},
    {nullptr, "Bands", "how many colour bands 7 Color's moving modes show"},
    {nullptr, "Blend", "how much neighbouring 7 Color colours run into each other"},
    {nullptr, "Gap", "the dark space between 7 Color's bands or segments"},
    {nullptr, "Tail", "the length of the fading tail behind a chasing colour"},
    {nullptr, "LED Pixels", "draws 7 Color as this many LED dots; Off draws it smooth"},
    {nullptr, "Strip Pos", "where a 7 Color strip sits across the picture"},
    {nullptr, "Strip Size", "how wide a 7 Color strip or border is"},
    {nullptr, "Center X", "moves the pattern's centre right (+) or left (-)"},
    {nullptr, "Center Y", "moves the pattern's centre up (+) or down (-)"},
    {"source", "Brightness", "the output's brightness"},
    {"source", "Saturation", "the output's colour saturation"},
    {"source", "Hue Shift", "turns every hue of the output"},
    {"source", "Link", "the link the source offers its style on, for the effect's Follow"},
    {"effect", "Color Mix", "how much of the Color gel tints the picture (the default white gel leaves it)"},
    {"effect", "Color", "a colour gel over the picture"},
    {"effect", "Invert RGB", "inverts the picture's colours"},
    {"effect", "Saturation", "the picture's colour saturation"},
    {"effect", "Mix Colorize", "how much the picture is recoloured in Colorize's hue"},
    {"effect", "Colorize", "the hue the picture is recoloured in"},
    {"effect", "Hue Rotate", "turns every hue of the picture"},
    {"effect", "Hue Run", "keeps turning the hues at this speed (x0.00 stands still)"},
    {"effect", "R", "the red gain (127.5 leaves it)"},
    {"effect", "G", "the green gain (127.5 leaves it)"},
    {"effect", "B", "the blue gain (127.5 leaves it)"},
    {"effect", "Exposure", "brightens or darkens in photographic stops"},
    {"effect", "Contrast", "spreads or flattens the tones around the middle"},
    {"effect", "Gamma", "brightens or darkens the midtones"},
    {"effect", "Darken", "darkens the picture towards black"},
    {"effect", "Temperature", "warms (+) or cools (-) the picture"},
    {"effect", "Tint", "shifts the picture towards magenta (+) or green (-)"},
    {"effect", "Blackout", "fades the picture to black"},
    {"effect", "Map Mode", "recolours the picture's tones with a palette: duotone, gradient, posterize or a run"},
    {"effect", "Palette",
     "the Palette Map's palette: the colours Map Mode recolours with; Custom takes Color and Colorize"},
    {"effect", "7 Colors", "the seven colours 7 Color Run steps through"},
    {"effect", "Map Color Count", "how many map colour slots are used; Auto takes the palette's count"},
    {"effect", "Map Mix", "how much of the mapped picture replaces the picture"},
    {"effect", "Map Speed", "how fast the run modes move (x0.00 stands still)"},
    {"effect", "Map BPM Sync",
     "ties the run modes to the beat: per this length 7 Color Run moves on one colour and Palette Run a seventh of "
     "its palette; Off runs on Map Speed"},
    {"effect", "Map Angle", "the direction the run modes move in"},
    {"effect", "Map Softness", "how soft the edges between mapped colours are"},
    {"effect", "Map Reverse", "runs the run modes backwards"},
};

// Colour slots ("Color A" to "Color H", "Map Color A" ...) by family: the name is the prefix and a letter.
constexpr Description kSlotFamilies[] = {
    {nullptr, "Color ", "of the style (the palette's own while Color Count is Auto)"},
    {"effect", "Map Color ", "of the map palette (the palette's own while Map Color Count is Auto)"},
};

bool forPlugin(const Description& d, Plugin plugin) {
    return d.plugin == nullptr || std::string_view(pluginName(plugin)) == d.plugin;
}

std::string describe(const host::Module& module, Plugin plugin, const host::ParamInfo& p) {
    if (const auto [companion, hue] = colourOf(module, p); companion != nullptr)
        return std::string("the ") + companion->what + " of " + hue->name;
    for (const Description& d : kDescriptions) {
        if (forPlugin(d, plugin) && p.name == d.name) return d.text;
    }
    for (const Description& d : kSlotFamilies) {
        const std::string prefix = d.name;
        if (forPlugin(d, plugin) && p.name.size() == prefix.size() + 1 && p.name.rfind(prefix, 0) == 0)
            return "colour slot " + p.name.substr(prefix.size()) + " " + d.text;
    }
    return {};
}

const char* typeName(uint32_t type) {
    switch (type) {
        case ffgl::kParamBoolean: return "on/off";
        case ffgl::kParamEvent: return "button";
        case ffgl::kParamStandard: return "float";
        case ffgl::kParamOption: return "option";
        case ffgl::kParamText: return "text";
        case ffgl::kParamHue: return "hue";
        case ffgl::kParamSaturation: return "saturation";
        case ffgl::kParamBrightness: return "brightness";
        case ffgl::kParamAlpha: return "alpha";
        default: return "other";
    }
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string defaultText(const host::ParamInfo& p) {
    return p.isText() ? "\"" + p.defaultText + "\"" : number(p.defaultValue);
}

std::string optionList(const host::ParamInfo& p) {
    std::string out;
    for (size_t i = 0; i < p.elements.size(); ++i) out += (i == 0 ? "" : ", ") + p.elements[i].label;
    return out;
}

// A Markdown table cell: pipes would end the cell.
std::string cell(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

bool isFloat(const host::ParamInfo& p) {
    return p.type == ffgl::kParamStandard || p.type == ffgl::kParamHue || p.type == ffgl::kParamSaturation ||
           p.type == ffgl::kParamBrightness || p.type == ffgl::kParamAlpha;
}

// A float's value texts at host values 0 and 1; the parameter goes back to its default.
std::string shownRange(host::Instance& instance, const host::ParamInfo& p) {
    if (!isFloat(p)) return {};
    instance.setFloat(p.index, 0.0f);
    const std::string low = instance.displayText(p.index).value_or("");
    instance.setFloat(p.index, 1.0f);
    const std::string high = instance.displayText(p.index).value_or("");
    instance.setFloat(p.index, p.defaultValue);
    return low + " to " + high;
}

void listOne(const std::shared_ptr<host::Module>& module, Plugin plugin, bool markdown, std::ostream& out) {
    host::Result<std::unique_ptr<host::Instance>> created = host::Instance::create(module, kWidth, kHeight);
    if (!created) throw failure(module->path() + ": cannot instantiate: " + created.error());
    host::Instance& instance = **created;
    const std::string title = std::string("Prismwell_") + (plugin == Plugin::Source ? "Source" : "Effect");
    const std::vector<host::ParamInfo>& params = module->params();
    if (markdown) {
        out << "## " << title << " (" << params.size() << " parameters)\n\n"
            << "| # | Name | Type | Default | Shown as | Range | Group | What it does | Options |\n"
            << "|---|---|---|---|---|---|---|---|---|\n";
    } else {
        out << title << ": " << params.size() << " parameters\n";
    }
    for (const host::ParamInfo& p : params) {
        const std::string shown = instance.displayText(p.index).value_or("");
        if (markdown) {
            out << "| " << p.index << " | " << cell(p.name) << " | " << typeName(p.type) << " | "
                << cell(defaultText(p)) << " | " << cell(shown) << " | " << cell(shownRange(instance, p)) << " | "
                << cell(p.group) << " | " << cell(describe(*module, plugin, p)) << " | " << cell(optionList(p))
                << " |\n";
        } else {
            char line[256];
            std::snprintf(line, sizeof line, "%4u  %-20s %-10s %-8s %-16s %s\n", p.index, p.name.c_str(),
                          typeName(p.type), defaultText(p).c_str(), ("\"" + shown + "\"").c_str(), p.group.c_str());
            out << line;
            if (p.isOption()) out << "        options: " << optionList(p) << "\n";
        }
    }
}

}  // namespace

void listParams(const Session& session, const std::vector<Plugin>& plugins, bool markdown, std::ostream& out) {
    if (markdown) {
        out << "# Prismwell parameters\n\n"
               "What a host reads from each plug-in: index, name, type, default (options by index), the value "
               "text shown at the default and, for numbers, at host values 0 and 1 (the range `--set` takes them "
               "in as shown), group and option labels; and what each parameter does.\n"
               "Generated by `prismwell-render params --markdown --out docs/parameters.md`; do not edit by hand.\n\n";
    }
    for (size_t i = 0; i < plugins.size(); ++i) {
        if (i > 0) out << "\n";
        listOne(session.module(plugins[i]), plugins[i], markdown, out);
    }
}

}  // namespace pw::render
