/*
 * Turns NAME=VALUE texts into host parameter changes. Labels, switches, free text and hex colours
 * are converted directly; a number given as the plug-in displays it is found by searching the host
 * range 0..1 for the value whose display text matches. That search asks a small probe instance,
 * created on first need and brought to the settings made so far, since texts may depend on other
 * parameters. Each accepted change is therefore recorded and passed to the probe before the next
 * setting is read. The free functions at the end look up parameters and work out where a list of
 * settings leaves them.
 */
#include "apps/common/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <variant>

#include "apps/common/colour_params.h"
#include "apps/common/command_error.h"
#include "apps/common/names.h"

namespace pw::render {
namespace {

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Built member by member: GCC 12 misreads brace-initialised variants as uninitialised.
host::ParamChange change(uint32_t index, std::variant<float, std::string> value) {
    host::ParamChange c;
    c.index = index;
    c.value = std::move(value);
    return c;
}

std::string joinQuoted(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + quoted(s);
    return out;
}

// Accepts a number only if it fills the whole text and lies from 0 to 1, both included: "0.5"
// passes, while "0.5x", "nan" and "1.5" give nothing.
std::optional<float> parseUnit(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0f || v > 1.0f) return std::nullopt;
    return v;
}

std::optional<float> parseSwitch(const std::string& text) {
    const std::string t = lowerCase(text);
    if (t == "on" || t == "1" || t == "true") return 1.0f;
    if (t == "off" || t == "0" || t == "false") return 0.0f;
    return std::nullopt;
}

struct Hsv {
    float h, s, v;
};

// The same hue/saturation/brightness a host's colour picker stores for an RGB.
Hsv rgbToHsv(float r, float g, float b) {
    const float v = std::max({r, g, b});
    const float d = v - std::min({r, g, b});
    const float s = v > 0.0f ? d / v : 0.0f;
    float h = 0.0f;
    // A grey has no hue and keeps 0, which also avoids dividing by zero. The smallest channel step
    // of a hex colour is 1/255, about 0.004, so real colours lie well above this limit.
    if (d > 0.000001f) {
        // The largest channel picks the third of the colour circle, counted in sixths from red 0,
        // green 2 and blue 4. #FF8000 has red largest: (0.502 - 0) / 1 = 0.502 sixths, a hue of
        // about 0.084.
        if (v == r) {
            h = (g - b) / d;
        } else if (v == g) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
        h /= 6.0f;
        // A red with more blue than green comes out negative: #FF0080 gives -0.084, which becomes
        // 0.916.
        if (h < 0.0f) h += 1.0f;
        // Adding 1 to a tiny negative hue can round to exactly 1, which is the same red as 0.
        if (h >= 1.0f) h -= 1.0f;
    }
    return {h, s, v};
}

std::optional<Hsv> parseHexColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    // Each digit is checked because strtoul alone would take a sign or a space, or stop early at a
    // wrong character.
    for (size_t i = 1; i < 7; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    const unsigned long rgb = std::strtoul(text.c_str() + 1, nullptr, 16);
    auto channel = [&](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; };
    return rgbToHsv(channel(16), channel(8), channel(0));
}

// Sets each part of the colour that the module has, in the order hue, saturation, brightness; a
// fourth part, where there is one, becomes 1.
void addColour(const host::Module& module, const host::ParamInfo& hue, Hsv c, std::vector<host::ParamChange>& out) {
    const float values[] = {c.h, c.s, c.v, 1.0f};
    const std::array<const host::ParamInfo*, 4> parts = colourParams(module, hue);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] != nullptr) out.push_back(change(parts[i]->index, values[i]));
    }
}

void apply(host::Instance& instance, const host::ParamChange& c) {
    if (const float* v = std::get_if<float>(&c.value)) {
        instance.setFloat(c.index, *v);
    } else {
        instance.setText(c.index, std::get<std::string>(c.value).c_str());
    }
}

// Marks a raw host value, which is taken without asking the plug-in for its texts.
constexpr std::string_view kHostPrefix = "host:";

std::vector<std::string> labelsOf(const host::ParamInfo& p) {
    std::vector<std::string> labels;
    for (const host::ParamElement& e : p.elements) labels.push_back(e.label);
    return labels;
}

// A value text cut into what comes before its number, the number, and what
// follows, spaces dropped and in lower case: "x2.00" is x, 2, "".
struct ShownText {
    std::string before;
    std::optional<double> number;
    std::string after;
    char sign = 0;  // '+' or '-' when written
};

ShownText splitShown(const std::string& text) {
    auto squeeze = [](const std::string& part) {
        std::string out;
        for (char c : lowerCase(part)) {
            if (c != ' ') out += c;
        }
        return out;
    };
    // The number starts at the first digit, so "Off" and even "inf" stay words. It then reaches
    // back over a point and a sign directly before it: "-.5 deg/s" gives number -0.5, sign '-' and
    // "deg/s" after.
    size_t at = 0;
    while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == text.size()) return {squeeze(text), std::nullopt, {}};
    if (at > 0 && text[at - 1] == '.') --at;
    char sign = 0;
    // The sign is kept apart as well because -0.0 and 0.0 compare equal as numbers.
    if (at > 0 && (text[at - 1] == '+' || text[at - 1] == '-')) sign = text[--at];
    char* end = nullptr;
    const double number = std::strtod(text.c_str() + at, &end);
    return {squeeze(text.substr(0, at)), number, squeeze(end), sign};
}

// Where a text sits in the plug-in's order: its number, and 0 for a text
// without one ("Off" sits where the rate or the count is 0). A signed zero
// sits beside it: "-0.0 deg/s", "Off", "+0.0 deg/s".
double rank(const ShownText& t) {
    if (!t.number) return 0.0;
    if (*t.number != 0.0) return *t.number;
    // The smallest normal positive double puts a signed zero just beside 0 without passing a
    // displayed value such as 0.01.
    const double side = std::numeric_limits<double>::min();
    return t.sign == '-' ? -side : t.sign == '+' ? side : 0.0;
}

// What was typed reads as the text: the same number, with the same sign
// and words around it where any were typed ("x2" and "2" read as "x2.00",
// "0" as "-0", "+0" and "Off").
bool readsAs(const ShownText& typed, const ShownText& text) {
    if (!typed.number) return !text.number && typed.before == text.before;
    // Only a bare 0 matches a text without a number; "0 x" or "+0" does not.
    if (!text.number) return *typed.number == 0.0 && typed.sign == 0 && typed.before.empty() && typed.after.empty();
    return *typed.number == *text.number && (typed.sign == 0 || text.sign == 0 || typed.sign == text.sign) &&
           (typed.before.empty() || typed.before == text.before) && (typed.after.empty() || typed.after == text.after);
}

// Copies the bytes, since reading the integer through a float pointer would be undefined
// behaviour.
float bitsValue(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// 1.0f: from 0 up, the floats' bit patterns order as their values do.
constexpr uint32_t kOneBits = 0x3F800000u;

}  // namespace

// Converts to RGB and rounds each channel to 8 bits. Hue 0.25 at full saturation and brightness
// gives h = 1.5, so sector 1 with f = 0.5 and q = 0.5: the channels 0.5, 1, 0 become #80FF00.
std::string nearestHexColour(float hue, float saturation, float brightness) {
    const float h = hue * 6.0f;
    const float f = h - std::floor(h);
    const float p = brightness * (1.0f - saturation);
    const float q = brightness * (1.0f - saturation * f);
    const float t = brightness * (1.0f - saturation * (1.0f - f));
    const float v = brightness;
    float rgb[3];
    // Hue 1 gives h = 6, which the remainder brings back to sector 0, the same red as hue 0.
    switch (static_cast<int>(h) % 6) {
        case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
        case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
        case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
        case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
        case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
        default: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    }
    char text[8];
    // Seven characters and the end mark fill the buffer exactly, which holds as long as the inputs
    // lie in 0..1 and no channel exceeds FF.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(std::lround(rgb[0] * 255.0f)),
                  static_cast<unsigned>(std::lround(rgb[1] * 255.0f)),
                  static_cast<unsigned>(std::lround(rgb[2] * 255.0f)));
    return text;
}

std::optional<std::string> hexColour(float hue, float saturation, float brightness) {
    // Kept only if --set's own conversion gives the same three values back.
    const std::string text = nearestHexColour(hue, saturation, brightness);
    const std::optional<Hsv> back = parseHexColour(text);
    // Compared exactly on purpose. Hue 0.25 becomes #80FF00, which reads back as about 0.2497, so
    // there is no hex form for it and the caller has to keep the separate values.
    if (!back || back->h != hue || back->s != saturation || back->v != brightness) return std::nullopt;
    return text;
}

// made holds settings already in force before this parser starts; they are replayed when the probe
// is created.
SettingsParser::SettingsParser(std::shared_ptr<host::Module> module, std::vector<host::ParamChange> made)
    : module_(std::move(module)), made_(std::move(made)) {}
SettingsParser::~SettingsParser() = default;
SettingsParser::SettingsParser(SettingsParser&&) noexcept = default;
SettingsParser& SettingsParser::operator=(SettingsParser&&) noexcept = default;

// Created only when a shown value has to be read, so settings made of labels, switches or host:
// values need no instance. The replay brings it to the state those earlier settings leave.
host::Instance& SettingsParser::probe() {
    if (!probe_) {
        // A small instance of its own: its value texts are all it is for.
        host::Result<std::unique_ptr<host::Instance>> created = host::Instance::create(module_, 16, 16);
        if (!created)
            throw failure(module_->path() + ": cannot instantiate to read its value texts: " + created.error());
        probe_ = std::move(*created);
        for (const host::ParamChange& c : made_) apply(*probe_, c);
    }
    return *probe_;
}

// Leaves the probe at the value asked about. The search relies on keep() to set the accepted value
// afterwards, so that later texts are read against it.
std::string SettingsParser::textAt(uint32_t index, float value) {
    host::Instance& instance = probe();
    instance.setFloat(index, value);
    return instance.displayText(index).value_or("");
}

// Finds the host value whose display text reads as what was typed. It relies on the texts running
// in one direction over 0..1, which the two end texts decide.
float SettingsParser::shownValue(const host::ParamInfo& p, const std::string& typed, const std::string& where) {
    const ShownText want = splitShown(typed);
    const std::string low = textAt(p.index, 0.0f), high = textAt(p.index, 1.0f);
    const double lowRank = rank(splitShown(low)), highRank = rank(splitShown(high));
    // Ranks taken the way the texts run, so that they grow with the host value.
    const double sense = lowRank <= highRank ? 1.0 : -1.0;
    // For texts that fall from "10 s" to "1 s" the sense is -1, so the ranks run from -10 up to -1
    // and a typed 4 becomes -4.
    const double target = sense * rank(want);
    const std::string range = where + quoted(p.name) + " takes a value as it is shown, from " + quoted(low) + " to " +
                              quoted(high) + " (or a host value, host:0.25), not " + quoted(typed) + ".";
    // A typed word ranks as 0 and passes here whenever 0 lies in the range; whether a text really
    // matches it is only known after the search.
    if (!(target >= sense * lowRank && target <= sense * highRank)) throw usageError(range);

    // Where the text at a host value sits against the one typed: before it (-1), reading so (0) or past it (1).
    auto place = [&](uint32_t bits) {
        const ShownText text = splitShown(textAt(p.index, bitsValue(bits)));
        if (readsAs(want, text)) return 0;
        // A text of equal rank that does not read as typed, such as one with another unit, counts
        // as past. The search then finds no match and ends in an error.
        return sense * rank(text) < target ? -1 : 1;
    };
    // Two bisections: the first host value not before the text, then the first past it.
    auto firstWhere = [&](uint32_t from, auto found) {
        // One beyond the pattern of 1.0 stands for "none found" and is never probed itself.
        // Halving the bit patterns tries actual floats, about 30 texts for each search.
        uint32_t to = kOneBits + 1;
        while (from < to) {
            const uint32_t mid = from + (to - from) / 2;
            if (found(place(mid))) {
                to = mid;
            } else {
                from = mid + 1;
            }
        }
        return from;
    };
    const uint32_t first = firstWhere(0, [](int at) { return at >= 0; });
    const uint32_t end = firstWhere(first, [](int at) { return at > 0; });
    // The patterns from first up to but not including end all read as typed; when the two are
    // equal, none does.
    if (first < end) {
        // The middle of the host values shown so, or the end of the range where they reach it.
        if (first == 0) return 0.0f;
        if (end == kOneBits + 1) return 1.0f;
        // Averages the values, not their patterns: if 0.495 to 0.505 are shown alike, the result
        // is about 0.5, away from both edges where the text changes.
        return static_cast<float>((static_cast<double>(bitsValue(first)) + bitsValue(end - 1)) / 2.0);
    }
    // A word has no nearest neighbours, so it gets the range message. For a number between two
    // steps, such as 1.5 where only x1 and x2 are shown, the message below names both.
    if (!want.number) throw usageError(range);
    // Clamped to the pattern of 1.0, because a search that finds nothing answers one beyond it.
    const std::string after = textAt(p.index, bitsValue(std::min(first, kOneBits)));
    const std::string under = first > 0 ? textAt(p.index, bitsValue(first - 1)) : after;
    throw usageError(where + "no value of " + quoted(p.name) + " is shown as " + quoted(typed) + ": the nearest are " +
                     quoted(under) + " and " + quoted(after) + ".");
}

void SettingsParser::parseOne(const std::string& setting, const std::string& flag,
                              std::vector<host::ParamChange>& out) {
    // Splits at the first equals sign, so a text value may contain more of them: "Title=a=b" sets
    // "a=b".
    const size_t eq = setting.find('=');
    const std::string where = flag + " " + quoted(setting) + ": ";
    if (eq == std::string::npos) throw usageError(where + "expected NAME=VALUE");
    const std::string name = setting.substr(0, eq);
    const host::ParamInfo* p = findParam(*module_, name);
    if (p == nullptr) {
        std::vector<std::string> names;
        for (const host::ParamInfo& q : module_->params()) names.push_back(q.name);
        throw usageError(where + "no parameter named " + quoted(name) + "." + didYouMean(name, names) +
                         " (prismwell-render params lists them all)");
    }
    valueOf(*p, setting.substr(eq + 1), where, out);
}

// Chooses the reading by parameter type and appends the changes to out. Input that does not fit
// throws before anything is appended.
void SettingsParser::valueOf(const host::ParamInfo& p, const std::string& value, const std::string& where,
                             std::vector<host::ParamChange>& out) {
    switch (p.type) {
        case ffgl::kParamOption: {
            const std::vector<std::string> labels = labelsOf(p);
            if (const std::optional<size_t> e = findName(value, labels))
                return out.push_back(change(p.index, p.elements[*e].value));
            std::string message =
                where + quoted(p.name) + " has no option " + quoted(value) + "." + didYouMean(value, labels);
            // Longer lists are left out of the message, which then relies on the suggestion alone.
            if (labels.size() <= 12) message += " Options: " + joinQuoted(labels) + ".";
            throw usageError(message);
        }
        case ffgl::kParamBoolean:
        case ffgl::kParamEvent:
            if (const std::optional<float> v = parseSwitch(value)) return out.push_back(change(p.index, *v));
            throw usageError(where + quoted(p.name) + " is a switch: give on or off, not " + quoted(value) + ".");
        case ffgl::kParamText: return out.push_back(change(p.index, value));
        case ffgl::kParamHue:
            if (const std::optional<Hsv> c = parseHexColour(value)) return addColour(*module_, p, *c, out);
            // Caught here because the shown-value search would otherwise read "#12" as the number
            // 12 with a "#" before it.
            if (!value.empty() && value[0] == '#') {
                throw usageError(where + quoted(p.name) + " is a colour: give #RRGGBB, or its hue, not " +
                                 quoted(value) + ".");
            }
            return out.push_back(change(p.index, floatValue(p, value, where)));
        default: return out.push_back(change(p.index, floatValue(p, value, where)));
    }
}

float SettingsParser::floatValue(const host::ParamInfo& p, const std::string& value, const std::string& where) {
    if (value.rfind(kHostPrefix, 0) != 0) return shownValue(p, value, where);
    if (const std::optional<float> v = parseUnit(value.substr(kHostPrefix.size()))) return *v;
    throw usageError(where + quoted(p.name) + " takes a host value from 0 to 1 after host:.");
}

// Records accepted changes for a probe created later and applies them to one that exists, so both
// ways lead to the same state. Changes that skip this would leave later texts read under old
// settings.
void SettingsParser::keep(const std::vector<host::ParamChange>& changes) {
    for (const host::ParamChange& c : changes) {
        made_.push_back(c);
        if (probe_) apply(*probe_, c);
    }
}

std::vector<host::ParamChange> SettingsParser::parseValue(const host::ParamInfo& p, const std::string& value,
                                                          const std::string& flag) {
    std::vector<host::ParamChange> changes;
    // Throws before keep() when the value is refused, so made_ gains nothing from it.
    valueOf(p, value, flag + " " + quoted(p.name + "=" + value) + ": ", changes);
    keep(changes);
    return changes;
}

std::vector<host::ParamChange> SettingsParser::parse(const std::vector<std::string>& settings,
                                                     const std::string& flag) {
    std::vector<host::ParamChange> changes;
    for (const std::string& s : settings) {
        std::vector<host::ParamChange> made;
        parseOne(s, flag, made);
        // Kept before the next setting is parsed, since that one's texts may depend on this. If a
        // later setting throws, the earlier ones stay in the parser.
        keep(made);
        changes.insert(changes.end(), made.begin(), made.end());
    }
    return changes;
}

const host::ParamInfo* findParam(const host::Module& module, const std::string& name) {
    std::vector<std::string> names;
    for (const host::ParamInfo& p : module.params()) names.push_back(p.name);
    const std::optional<size_t> found = findName(name, names);
    // The names were listed in the module's order, so the position found is also the parameter's.
    // The result points into the module's own list and is null for an unknown name.
    return found ? &module.params()[*found] : nullptr;
}

// The last number set wins, and the default holds when there is none; text changes are passed
// over.
float settledValue(const host::ParamInfo& p, const std::vector<host::ParamChange>& settings) {
    float v = p.defaultValue;
    for (const host::ParamChange& c : settings) {
        if (c.index == p.index && std::holds_alternative<float>(c.value)) v = std::get<float>(c.value);
    }
    return v;
}

std::string settledLabel(const host::ParamInfo& option, const std::vector<host::ParamChange>& settings) {
    const float value = settledValue(option, settings);
    // Takes the value as a position in the list, rounded: 1.0 picks the second label, and one past
    // the end picks the last. The option must have at least one element, or the size minus one
    // would wrap round.
    const size_t element = std::min(static_cast<size_t>(value + 0.5f), option.elements.size() - 1);
    return option.elements[element].label;
}

std::vector<host::ParamChange> parseSettings(const std::shared_ptr<host::Module>& module,
                                             const std::vector<std::string>& settings, const std::string& flag) {
    // A parser for this one call: it starts from the module's defaults, and its probe, if one was
    // needed, goes with it.
    return SettingsParser(module).parse(settings, flag);
}

}  // namespace pw::render
