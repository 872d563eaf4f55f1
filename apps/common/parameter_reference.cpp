/*
 * Looks up, for one parameter of the source or the effect plug-in, a sentence saying what it does
 * and a setting that shows it at work: a value, the other parameters to set with it and the kind
 * of change to look for. All of that sits in the constant table kRows, which parameterReference
 * walks from top to bottom, letting forPlugin and nameMatches pick the rows that apply. The
 * expectation and the wording may come from two different rows, and the wording of a colour's
 * companion parameters comes from colourOf instead. The order of the rows is therefore part of
 * their meaning. The result is built afresh on each call and the table is never written.
 */
#include "apps/common/parameter_reference.h"

#include <array>
#include <iterator>
#include <string_view>

#include "apps/common/colour_params.h"

namespace pw::render {
namespace {

// What to set and what to look for when showing that a parameter works. It is plain constant data:
// parameterReference copies its members into the Reference it returns, after widening the partners
// for the effect where needed.
struct Expectation {
    // Written as text in the parameter's own notation, unit or option name included, such as
    // "x0.00", "90 deg" or "Top to Bottom".
    const char* value;
    // Each entry reads "Name=value", with the value in the same notation as above. Four is the
    // limit, which the "Color ?" rows already reach; a fifth would not compile. An empty {} leaves
    // all four null.
    std::array<const char*, 4> partners;  // unused entries null
    Check check;
    // An angle for the two hue checks, HueTurned and HueIs; rows with another check hold 0. For
    // HueIs it matches the hue set in the row: 0.333 of a full turn is 0.333 x 360, about 120
    // degrees, which is green.
    float degrees;
};

// One row of the reference. A '?' in the name stands for a colour slot's
// letter; the text of such a row follows "colour slot X ". Companion rows
// (_Sat, _Bri, _Alpha) have no text: colourOf words it. The first row that
// matches holds the expectation; a row without text takes the next one's.
// Rows for one plug-in only, and rows for one slot, come before the shared row of the same name.
struct Row {
    // Compared as text with what pluginName returns, so the spelling here has to match it exactly
    // or the row never applies.
    const char* plugin;  // "source", "effect", or nullptr for both
    // Has to match the whole parameter name, and '?' takes one letter from A to H only.
    const char* name;
    const char* text;
    Expectation expect;
};

// The effect draws the style block only in its Source Color stage; Fill shows it as drawn.
constexpr const char* kEffectStylePartners[] = {"Source Color=Own Style", "Apply=Fill"};

// A new row belongs above any wildcard or shared row that also matches its name, because the
// search ends at the first match with a text and a row below that is never reached. Partners are
// there to make the effect of one parameter visible on its own: "BPM Sync" and "Spin" set Speed to
// x0.00, so that movement has to come from the parameter itself, and "Color Mix" gives the gel a
// saturated green, since the default white gel would leave the picture as it is.
constexpr Row kRows[] = {
    {"effect",
     "Source Color",
     "paints the picture with a colour style: the effect's own, or a source's by its link",
     {"Own Style", {}, Check::Changes, 0}},
    {"effect",
     "Apply",
     "how the style's colour goes onto the picture",
     {"Fill", {"Source Color=Own Style"}, Check::Changes, 0}},
    {"effect",
     "Source Mix",
     "how much of the Source Color result replaces the picture",
     {"0%", {"Source Color=Own Style"}, Check::Undone, 0}},
    {nullptr, "Style", "the colour style drawn", {"Solid", {}, Check::Changes, 0}},
    {"source", "Palette", "the palette the style paints with", {"Fire", {}, Check::Changes, 0}},
    {"effect",
     "Style Palette",
     "the palette the effect's own style paints with",
     {"Fire", {"Source Color=Own Style"}, Check::Changes, 0}},
    {nullptr, "Colors", "the seven colours 7 Color steps through", {"Fire 7", {"Style=7 Color"}, Check::Changes, 0}},
    {nullptr,
     "Color Count",
     "how many colour slots the style uses; Auto takes the palette's count",
     {"1", {}, Check::Changes, 0}},
    {nullptr, "Mode", "how 7 Color moves through its colours", {"Jump", {"Style=7 Color"}, Check::Changes, 0}},
    {nullptr,
     "Layout",
     "where 7 Color draws: the whole picture, a strip, the border or a circle",
     {"Circle", {"Style=7 Color"}, Check::Changes, 0}},
    {nullptr, "Speed", "how fast the style moves (x0.00 stands still)", {"x0.00", {}, Check::StillOverTime, 0}},
    {nullptr,
     "Direction",
     "which way the pattern runs: along Angle or across the picture",
     {"Top to Bottom", {"Style=Gradient"}, Check::Changes, 0}},
    {nullptr,
     "BPM Sync",
     "ties the motion to the beat, one step per this length: Solid and 7 Color move on one colour; Combo Split's "
     "line and Angular turn an eighth of a turn (round after 8 lengths); Combo Split's bands move half a band and "
     "60-30-10 a quarter of its bands (round after 4); Gradient and Radial run a quarter of the way along their "
     "colours, there and back after 8; Off runs on Speed",
     {"1/4 Beat", {"Speed=x0.00"}, Check::MovesOverTime, 0}},
    {nullptr,
     "Spin",
     "turns the pattern by this much per second, or per BPM Sync length; the middle is Off",
     {"+90 deg/s", {"Speed=x0.00"}, Check::MovesOverTime, 0}},
    {nullptr, "Reverse", "runs the motion backwards", {"On", {"Style=7 Color"}, Check::MotionReversed, 0}},
    {nullptr, "Restart", "starts the motion again from its beginning", {"On", {}, Check::Restarts, 0}},
    {nullptr, "Scale", "the size of the pattern", {"x2.00", {}, Check::Changes, 0}},
    {nullptr, "Angle", "the direction of the pattern", {"90 deg", {}, Check::Changes, 0}},
    {nullptr, "Softness", "how soft the edges between colours are", {"0%", {}, Check::Changes, 0}},
    {nullptr, "Count", "how many times the pattern repeats (by style)", {"4", {"Softness=0%"}, Check::MoreRepeats, 0}},
    {nullptr,
     "Bands",
     "how many colour bands 7 Color's moving modes show",
     {"x4.00", {"Style=7 Color"}, Check::MoreRepeats, 0}},
    {nullptr,
     "Blend",
     "how much neighbouring 7 Color colours run into each other",
     {"100%", {"Style=7 Color"}, Check::Changes, 0}},
    {nullptr,
     "Gap",
     "the dark space between 7 Color's bands or segments",
     {"50%", {"Style=7 Color"}, Check::Darker, 0}},
    {nullptr,
     "Tail",
     "the length of the fading tail behind a chasing colour",
     {"100%", {"Style=7 Color", "Mode=Chase"}, Check::Changes, 0}},
    {nullptr,
     "LED Pixels",
     "draws 7 Color as this many LED dots; Off draws it smooth",
     {"100 LED", {"Style=7 Color"}, Check::Changes, 0}},
    {nullptr,
     "Strip Pos",
     "where a 7 Color strip sits across the picture",
     {"20%", {"Style=7 Color", "Layout=Strip H"}, Check::Changes, 0}},
    {nullptr,
     "Strip Size",
     "how wide a 7 Color strip or border is",
     {"50%", {"Style=7 Color", "Layout=Strip H"}, Check::Brighter, 0}},
    {nullptr,
     "Center X",
     "moves the pattern's centre right (+) or left (-)",
     {"+25", {"Style=Radial"}, Check::ShiftsRight, 0}},
    {nullptr,
     "Center Y",
     "moves the pattern's centre up (+) or down (-)",
     {"+25", {"Style=Radial"}, Check::ShiftsUp, 0}},
    {"source", "Brightness", "the output's brightness", {"50%", {}, Check::Darker, 0}},
    {"source", "Saturation", "the output's colour saturation", {"0%", {}, Check::LessSaturated, 0}},
    {"source",
     "Hue Shift",
     "turns every hue of the output, red towards yellow and on to green (120 deg makes red green)",
     {"90 deg", {}, Check::HueTurned, 90}},
    {"source",
     "Link",
     "the link the source offers its style on, for the effect's Follow",
     {"B", {}, Check::OffersLink, 0}},
    {"effect",
     "Color Mix",
     "how much of the Color gel tints the picture (the default white gel leaves it)",
     {"100%", {"Color=0.333", "Color_Sat=1.000"}, Check::HueIs, 120}},
    {"effect",
     "Color",
     "a colour gel over the picture",
     {"0.333", {"Color Mix=100%", "Color_Sat=1.000"}, Check::HueIs, 120}},
    {"effect", "Color_Sat", nullptr, {"1.000", {"Color Mix=100%", "Color=0.333"}, Check::HueIs, 120}},
    {"effect", "Color_Bri", nullptr, {"0.250", {"Color Mix=100%"}, Check::Darker, 0}},
    {"effect", "Color_Alpha", nullptr, {"0.000", {"Color Mix=100%", "Color_Bri=0.000"}, Check::Undone, 0}},
    {"effect", "Invert RGB", "inverts the picture's colours", {"On", {}, Check::Inverted, 0}},
    {"effect", "Saturation", "the picture's colour saturation", {"0%", {}, Check::LessSaturated, 0}},
    {"effect",
     "Mix Colorize",
     "how much the picture is recoloured in Colorize's hue",
     {"100%", {"Colorize=0.333"}, Check::HueIs, 120}},
    {"effect", "Colorize", "the hue the picture is recoloured in", {"0.333", {"Mix Colorize=100%"}, Check::HueIs, 120}},
    {"effect", "Colorize_Sat", nullptr, {"0.000", {"Mix Colorize=100%"}, Check::LessSaturated, 0}},
    {"effect", "Colorize_Bri", nullptr, {"0.250", {"Mix Colorize=100%"}, Check::Darker, 0}},
    {"effect", "Colorize_Alpha", nullptr, {"0.000", {"Mix Colorize=100%"}, Check::Undone, 0}},
    {"effect",
     "Hue Rotate",
     "turns every hue of the picture, red towards yellow and on to green (120 deg makes red green)",
     {"90 deg", {}, Check::HueTurned, 90}},
    {"effect",
     "Hue Run",
     "keeps turning the hues at this speed (x0.00 stands still)",
     {"x1.00", {}, Check::MovesOverTime, 0}},
    {"effect", "R", "the red gain (127.5 leaves it)", {"255", {}, Check::RedUp, 0}},
    {"effect", "G", "the green gain (127.5 leaves it)", {"255", {}, Check::GreenUp, 0}},
    {"effect", "B", "the blue gain (127.5 leaves it)", {"255", {}, Check::BlueUp, 0}},
    {"effect", "Exposure", "brightens or darkens in photographic stops", {"+1 EV", {}, Check::Brighter, 0}},
    {"effect", "Contrast", "spreads or flattens the tones around the middle", {"200%", {}, Check::MoreContrast, 0}},
    {"effect", "Gamma", "brightens or darkens the midtones", {"2.00", {}, Check::Brighter, 0}},
    {"effect", "Darken", "darkens the picture towards black", {"50%", {}, Check::Darker, 0}},
    {"effect", "Temperature", "warms (+) or cools (-) the picture", {"+50", {}, Check::Warmer, 0}},
    {"effect", "Tint", "shifts the picture towards magenta (+) or green (-)", {"+50", {}, Check::Magenta, 0}},
    {"effect", "Blackout", "fades the picture to black", {"100%", {}, Check::Black, 0}},
    {"effect",
     "Map Mode",
     "recolours the picture's tones with a palette: duotone, gradient, posterize or a run",
     {"Duotone", {}, Check::Changes, 0}},
    {"effect",
     "Palette",
     "the Palette Map's palette: the colours Map Mode recolours with; Custom takes Color and Colorize",
     {"Fire", {"Map Mode=Gradient Map"}, Check::Changes, 0}},
    {"effect",
     "7 Colors",
     "the seven colours 7 Color Run steps through",
     {"Fire 7", {"Map Mode=7 Color Run"}, Check::Changes, 0}},
    {"effect",
     "Map Color Count",
     "how many map colour slots are used; Auto takes the palette's count",
     {"1", {"Map Mode=Gradient Map"}, Check::Changes, 0}},
    {"effect",
     "Map Mix",
     "how much of the mapped picture replaces the picture",
     {"0%", {"Map Mode=Duotone"}, Check::Undone, 0}},
    {"effect",
     "Map Speed",
     "how fast the run modes move (x0.00 stands still)",
     {"x0.00", {"Map Mode=7 Color Run"}, Check::StillOverTime, 0}},
    {"effect",
     "Map BPM Sync",
     "ties the run modes to the beat: per this length 7 Color Run moves on one colour and Palette Run a seventh of "
     "its palette; Off runs on Map Speed",
     {"1/4 Beat", {"Map Mode=7 Color Run", "Map Speed=x0.00"}, Check::MovesOverTime, 0}},
    {"effect",
     "Map Angle",
     "the direction the run modes move in",
     {"90 deg", {"Map Mode=7 Color Run"}, Check::Changes, 0}},
    {"effect",
     "Map Softness",
     "how soft the edges between mapped colours are",
     {"0%", {"Map Mode=Gradient Map"}, Check::Changes, 0}},
    {"effect",
     "Map Reverse",
     "runs the run modes backwards",
     {"On", {"Map Mode=7 Color Run"}, Check::MotionReversed, 0}},
    // Colour slots ("Color A" to "Color H", "Map Color A" ...): a Color Count of 8 draws every slot, in hard bands.
    {nullptr,
     "Color ?",
     "of the style (the palette's own while Color Count is Auto)",
     {"0.250", {"Style=Gradient", "Softness=0%", "Speed=x0.00", "Color Count=8"}, Check::Changes, 0}},
    {nullptr,
     "Color ?_Sat",
     nullptr,
     {"0.000", {"Style=Gradient", "Softness=0%", "Speed=x0.00", "Color Count=8"}, Check::LessSaturated, 0}},
    {nullptr,
     "Color ?_Bri",
     nullptr,
     {"0.250", {"Style=Gradient", "Softness=0%", "Speed=x0.00", "Color Count=8"}, Check::Darker, 0}},
    {nullptr,
     "Color ?_Alpha",
     nullptr,
     {"0.000", {"Style=Gradient", "Softness=0%", "Speed=x0.00", "Color Count=8"}, Check::Darker, 0}},
    // Slot H of the map is white: its hue shows only with saturation.
    {"effect",
     "Map Color H",
     nullptr,
     {"0.250", {"Map Mode=Posterize", "Map Color Count=8", "Map Color H_Sat=1.000"}, Check::Changes, 0}},
    {"effect",
     "Map Color ?",
     "of the map palette (the palette's own while Map Color Count is Auto)",
     {"0.250", {"Map Mode=Posterize", "Map Color Count=8"}, Check::Changes, 0}},
    // White's saturation can only rise.
    {"effect",
     "Map Color H_Sat",
     nullptr,
     {"1.000", {"Map Mode=Posterize", "Map Color Count=8"}, Check::MoreSaturated, 0}},
    {"effect",
     "Map Color ?_Sat",
     nullptr,
     {"0.000", {"Map Mode=Posterize", "Map Color Count=8"}, Check::LessSaturated, 0}},
    {"effect", "Map Color ?_Bri", nullptr, {"0.100", {"Map Mode=Posterize", "Map Color Count=8"}, Check::Darker, 0}},
    {"effect", "Map Color ?_Alpha", nullptr, {"0.000", {"Map Mode=Posterize", "Map Color Count=8"}, Check::Darker, 0}},
};

// Whether a row applies to the plug-in asked about. This filter is what lets both plug-ins have a
// "Palette" or a "Saturation" with a wording and partners of their own.
bool forPlugin(const Row& r, Plugin plugin) {
    // The null test has to come first, as a string_view must not be compared with a null pointer.
    // Going through string_view compares the characters; two plain pointers would compare
    // addresses.
    return r.plugin == nullptr || std::string_view(pluginName(plugin)) == r.plugin;
}

// The name with '?' standing for one slot letter.
bool nameMatches(std::string_view pattern, std::string_view name) {
    // Equal length keeps pattern[i] in range below, and keeps "Color ?" (7 characters) from taking
    // the companion "Color A_Sat" (11), which has a row of its own.
    if (pattern.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // The condition is true on a mismatch. At a '?' the name must hold A to H, so "Color ?"
        // takes "Color A" and "Color H" but neither "Color I" nor "Color 1"; anywhere else the
        // characters must be equal, case included.
        if (pattern[i] == '?' ? name[i] < 'A' || name[i] > 'H' : pattern[i] != name[i]) return false;
    }
    return true;
}

}  // namespace

// Collects the matching rows in one pass, then settles the text, and last the partners, value,
// check and degrees. A parameter that matches no row is not an error: it comes back without an
// expectation, and with a text only if colourOf knows it as a companion.
Reference parameterReference(const host::Module& module, Plugin plugin, const host::ParamInfo& p) {
    Reference out;
    // The first match, which gives the expectation.
    const Row* row = nullptr;
    // The first match that has a text. It is either the same row or a later one, so whenever it is
    // set, row is set too.
    const Row* worded = nullptr;
    // "Map Color H" shows why two rows are kept: its own row comes first and gives the expectation
    // with the extra saturation partner, but has no text, so the search goes on to "Map Color ?"
    // for the wording and stops there. The loop variable has to stay a reference, because the
    // addresses taken from it are used after the loop.
    for (const Row& r : kRows) {
        if (!forPlugin(r, plugin) || !nameMatches(r.name, p.name)) continue;
        if (row == nullptr) row = &r;
        if (r.text != nullptr) {
            worded = &r;
            break;
        }
    }
    // Asked before the table's wording, so a companion such as "Color_Sat" is described through
    // the colour it belongs to. The code relies on colourOf giving a hue whenever it gives a
    // companion, since only the companion is tested.
    if (const auto [companion, hue] = colourOf(module, p); companion != nullptr) {
        out.text = std::string("the ") + companion->what + " of " + hue->name;
    } else if (worded != nullptr) {
        // Pattern and name have the same length, so the place of '?' in one is the place of the
        // slot letter in the other. In "Map Color ?" it is index 10, where "Map Color H" has its
        // H, and the text starts "colour slot H of the map palette".
        const size_t slot = std::string_view(worded->name).find('?');
        out.text = slot == std::string_view::npos ? worded->text
                                                  : "colour slot " + p.name.substr(slot, 1) + " " + worded->text;
    }
    // Without a row the text found above, if any, is kept and the other members stay as Reference
    // initialises them.
    if (row == nullptr) return out;
    // Only shared rows describe the style block, so only they need it switched on in the effect.
    // "Gap" there gets Source Color=Own Style, Apply=Fill and then its own Style=7 Color; for the
    // source it gets Style=7 Color alone. Effect-only rows list what they need themselves: "Source
    // Mix" names Source Color but leaves Apply alone, and "Blackout" needs neither.
    if (row->plugin == nullptr && plugin == Plugin::Effect)
        out.partners.assign(std::begin(kEffectStylePartners), std::end(kEffectStylePartners));
    // Appends after the effect's partners, so this must follow the assign above, which replaces
    // the whole list. Null entries are unused places and are skipped.
    for (const char* partner : row->expect.partners) {
        if (partner != nullptr) out.partners.emplace_back(partner);
    }
    // Taken from row and not from worded: for "Map Color H" the wildcard row would lack the
    // saturation without which a white slot shows no hue.
    out.value = row->expect.value;
    out.check = row->expect.check;
    out.degrees = row->expect.degrees;
    return out;
}

}  // namespace pw::render
