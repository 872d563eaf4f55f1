/*
 * Turns NAME=VALUE strings into parameter changes, and a stored colour back into the #RRGGBB that
 * would produce it. parseSettings sends each string through parseOne, which finds the parameter,
 * reads the value by the parameter's type and appends one change, or up to four for a hex colour.
 * Whatever does not fit is thrown as a usage error, with help from closeMatches for unknown names
 * and option labels. hexColour tests its result with the same parseHexColour that reads the user's
 * text, so the two directions must be changed together. No state is kept between calls.
 */
#include "apps/render/settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "apps/render/command_error.h"

namespace pw::render {
namespace {

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which bytes above 127 would be
    // where char is signed; hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Levenshtein distance in a single row. Before pass i, row[j] is the cost of turning the first i -
// 1 letters of a into the first j of b; diagonal keeps the value at j - 1 that the pass has
// already overwritten. "hue" to "hub" gives 1.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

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

std::string suggestion(const std::vector<std::string>& matches) {
    return matches.empty() ? std::string() : " Did you mean " + joinQuoted(matches) + "?";
}

std::optional<float> parseUnit(const std::string& text) {
    // strtof reads nothing from an empty string and the end check below would still hold, so it
    // would pass as 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // The end check refuses trailing text such as "0.5x". strtof also reads "nan" and "inf", and a
    // NaN would slip through both range comparisons, so isfinite is needed.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0f || v > 1.0f) return std::nullopt;
    return v;
}

std::optional<float> parseSwitch(const std::string& text) {
    const std::string t = lower(text);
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
    // For a grey there is no spread to divide by; the hue stays 0.
    if (d > 0.000001f) {
        if (v == r) {
            h = (g - b) / d;
        } else if (v == g) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
        h /= 6.0f;
        // Red as the largest channel with more blue than green gives a negative hue. #FF0080 comes
        // to about -0.084 and wraps to 0.916.
        if (h < 0.0f) h += 1.0f;
        // Adding 1 to a tiny negative number can round to exactly 1, which is the same hue as 0;
        // this keeps the result below 1.
        if (h >= 1.0f) h -= 1.0f;
    }
    return {h, s, v};
}

std::optional<Hsv> parseHexColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    // Each digit is checked because strtoul would also take spaces, a sign or a second prefix, and
    // would stop quietly at a bad letter.
    for (size_t i = 1; i < 7; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    const unsigned long rgb = std::strtoul(text.c_str() + 1, nullptr, 16);
    // Picks one byte of the number: for #FF8000 a shift of 8 gives 128, or about 0.502.
    auto channel = [&](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; };
    return rgbToHsv(channel(16), channel(8), channel(0));
}

// The colour's three companions follow its hue parameter, named after it.
void addColour(const host::Module& module, const host::ParamInfo& hue, Hsv c, std::vector<host::ParamChange>& out) {
    out.push_back(change(hue.index, c.h));
    const std::pair<const char*, float> rest[] = {{"_Sat", c.s}, {"_Bri", c.v}, {"_Alpha", 1.0f}};
    for (const auto& [suffix, value] : rest) {
        const std::optional<uint32_t> index = module.indexOf(hue.name + suffix);
        // A companion the module lacks is skipped without an error, so a lone hue parameter still
        // takes a hex colour.
        if (index) out.push_back(change(*index, value));
    }
}

std::vector<std::string> labelsOf(const host::ParamInfo& p) {
    std::vector<std::string> labels;
    for (const host::ParamElement& e : p.elements) labels.push_back(e.label);
    return labels;
}

void parseOne(const host::Module& module, const std::string& setting, const std::string& flag,
              std::vector<host::ParamChange>& out) {
    // Splits at the first "=", so a value may itself contain one. Nothing is trimmed: a space
    // beside the sign belongs to the name or the value.
    const size_t eq = setting.find('=');
    const std::string where = flag + " " + quoted(setting) + ": ";
    if (eq == std::string::npos) throw usageError(where + "expected NAME=VALUE");
    const std::string name = setting.substr(0, eq);
    const std::string value = setting.substr(eq + 1);

    const host::ParamInfo* p = module.findParam(name);
    if (p == nullptr) {
        std::vector<std::string> names;
        for (const host::ParamInfo& q : module.params()) names.push_back(q.name);
        throw usageError(where + "no parameter named " + quoted(name) + "." + suggestion(closeMatches(name, names)) +
                         " (prismwell-render params lists them all)");
    }

    switch (p->type) {
        case ffgl::kParamOption: {
            // findElement gives a position in the list; the change carries the value stored at
            // that position. As in the other cases, a value that fits returns here, and falling
            // through means an error.
            if (const std::optional<size_t> e = p->findElement(value))
                return out.push_back(change(p->index, p->elements[*e].value));
            const std::vector<std::string> labels = labelsOf(*p);
            std::vector<std::string> matches = closeMatches(value, labels);
            std::string message =
                where + quoted(p->name) + " has no option " + quoted(value) + "." + suggestion(matches);
            // A longer list would bury the message, so only the close matches are named then.
            if (labels.size() <= 12) message += " Options: " + joinQuoted(labels) + ".";
            throw usageError(message);
        }
        case ffgl::kParamBoolean:
        case ffgl::kParamEvent:
            if (const std::optional<float> v = parseSwitch(value)) return out.push_back(change(p->index, *v));
            throw usageError(where + quoted(p->name) + " is a switch: give on or off, not " + quoted(value) + ".");
        case ffgl::kParamText: return out.push_back(change(p->index, value));
        case ffgl::kParamHue:
            // A hex colour also sets the companions; a bare number changes the hue alone and
            // leaves saturation, brightness and alpha as they were.
            if (const std::optional<Hsv> c = parseHexColour(value)) return addColour(module, *p, *c, out);
            if (const std::optional<float> v = parseUnit(value)) return out.push_back(change(p->index, *v));
            throw usageError(where + quoted(p->name) +
                             " is a colour: give #RRGGBB, or its hue as a number from 0 to 1, not " + quoted(value) +
                             ".");
        default:
            if (const std::optional<float> v = parseUnit(value)) return out.push_back(change(p->index, *v));
            throw usageError(where + quoted(p->name) + " takes a number from 0 to 1, not " + quoted(value) + ".");
    }
}

}  // namespace

// Undoes rgbToHsv by sixths of the colour circle. Hue 0.5 at full saturation and brightness gives
// h = 3 and f = 0, so case 3 yields #00FFFF, which converts back to the same three values.
std::optional<std::string> hexColour(float hue, float saturation, float brightness) {
    // Back to 8-bit RGB, then kept only if --set's own conversion gives the same three values.
    const float h = hue * 6.0f;
    const float f = h - std::floor(h);
    const float p = brightness * (1.0f - saturation);
    const float q = brightness * (1.0f - saturation * f);
    const float t = brightness * (1.0f - saturation * (1.0f - f));
    const float v = brightness;
    float rgb[3];
    // Hue 1 makes h 6 and wraps to case 0, but the conversion back gives hue 0, so it ends without
    // a result.
    switch (static_cast<int>(h) % 6) {
        case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
        case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
        case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
        case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
        case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
        default: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(std::lround(rgb[0] * 255.0f)),
                  static_cast<unsigned>(std::lround(rgb[1] * 255.0f)),
                  static_cast<unsigned>(std::lround(rgb[2] * 255.0f)));
    const std::optional<Hsv> back = parseHexColour(text);
    // Compared exactly on purpose: a near miss would change the colour when the text is read
    // again. A grey of brightness 0.5 rounds to #808080, which reads back as about 0.502, so it
    // has no hex form.
    if (!back || back->h != hue || back->s != saturation || back->v != brightness) return std::nullopt;
    return std::string(text);
}

std::vector<std::string> closeMatches(const std::string& typed, const std::vector<std::string>& candidates) {
    const std::string t = lower(typed);
    std::vector<std::pair<size_t, std::string>> scored;
    for (const std::string& c : candidates) {
        const std::string l = lower(c);
        const size_t d = editDistance(t, l);
        const bool contains = !t.empty() && (l.find(t) != std::string::npos || t.find(l) != std::string::npos);
        // Allows two edits, or a third of the typed length if that is more: four for twelve
        // letters. Where one text contains the other the score is at most 1, so "sat" finds
        // "Color_Sat" despite six edits.
        if (d <= std::max<size_t>(2, t.size() / 3) || contains)
            scored.emplace_back(contains ? std::min<size_t>(d, 1) : d, c);
    }
    // Stable, so equally close candidates keep the order they were given in.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < scored.size() && i < 5; ++i) out.push_back(scored[i].second);
    return out;
}

std::vector<host::ParamChange> parseSettings(const host::Module& module, const std::vector<std::string>& settings,
                                             const std::string& flag) {
    std::vector<host::ParamChange> changes;
    // Changes keep the order of the settings, repeats included. The first bad setting throws, and
    // the changes gathered so far are lost with it.
    for (const std::string& s : settings) parseOne(module, s, flag, changes);
    return changes;
}

}  // namespace pw::render
