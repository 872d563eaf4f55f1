/*
 * Turns a brand choice into colours, and colours into NAME=VALUE settings. brandColours picks the
 * route: a typed list goes through parseColorList, a picture through paletteFromPicture and
 * coloursOf. brandPresetSettings then writes the resulting colours as slot settings for each
 * plug-in, with hexText giving the codes. Bad input leaves as a CommandError whose text starts
 * with the option at fault.
 */
#include "apps/common/brand_palette.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "apps/common/command_error.h"
#include "apps/common/image.h"
#include "apps/common/png_io.h"

namespace pw::render {
namespace {

std::string trimmed(const std::string& s) {
    // The two ends close in on each other, so a text of spaces alone ends with first == last and
    // gives an empty string.
    size_t first = 0, last = s.size();
    while (first < last && std::isspace(static_cast<unsigned char>(s[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(s[last - 1]))) --last;
    return s.substr(first, last - first);
}

// The slot settings of one colour set: "PREFIX A=#RRGGBB" onwards after its count.
void addSlots(const std::string& count, const std::string& prefix, const std::vector<Rgb8>& colours,
              std::vector<std::string>& out) {
    out.push_back(count + "=" + std::to_string(colours.size()));
    // Slot letters follow the vector's order: two colours under "Color" give Color Count=2, then
    // Color A and Color B.
    for (size_t i = 0; i < colours.size(); ++i)
        out.push_back(prefix + " " + static_cast<char>('A' + i) + "=" + hexText(colours[i]));
}

constexpr const char* kCustomPalette = "Custom (own colors)";

}  // namespace

std::string hexText(Rgb8 colour) {
    // Seven characters and the terminator fill this buffer exactly.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r, colour.g, colour.b);
    return text;
}

std::vector<Rgb8> parseColorList(const std::string& list, const std::string& flag) {
    const std::string where = flag + " \"" + list + "\": ";
    std::vector<Rgb8> colours;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        // Without a further comma, npos is passed on as the length, so the last entry runs to the
        // end of the list.
        const std::string code = trimmed(list.substr(start, comma == std::string::npos ? comma : comma - start));
        // The full check comes before std::stoul, which would itself accept a sign or a 0x prefix
        // and stop quietly at the first bad character.
        bool valid = code.size() == 7 && code[0] == '#';
        for (size_t i = 1; valid && i < code.size(); ++i) valid = std::isxdigit(static_cast<unsigned char>(code[i]));
        if (!valid) {
            // An empty list, a doubled comma and a trailing comma all arrive here as an empty
            // entry.
            throw usageError(where + (code.empty() ? "an empty entry" : "\"" + code + "\" is not a colour") +
                             ": give codes as #RRGGBB, separated by commas");
        }
        const unsigned long rgb = std::stoul(code.substr(1), nullptr, 16);
        // The casts keep the low eight bits: for FF3366, the shift by 8 leaves FF33 and the cast
        // keeps 33 as green.
        colours.push_back({static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Counted after the loop, so a malformed code is reported before an excess of codes.
    if (colours.size() > static_cast<size_t>(kMaxPaletteColours)) {
        throw usageError(where + std::to_string(colours.size()) + " colours, but a palette has at most " +
                         std::to_string(kMaxPaletteColours) + " slots");
    }
    return colours;
}

std::vector<Swatch> paletteFromPicture(const std::string& path, const PaletteOptions& options, const std::string& flag,
                                       Image* picture) {
    Image read;
    try {
        read = readPng(path);
    } catch (const CommandError& e) {
        // Keeps the exit code of the failed read and only puts the option's name in front.
        throw CommandError(e.exitCode(), flag + ": " + e.what());
    }
    // Premultiplied colours are darkened by their alpha, so the palette is taken from straight
    // ones.
    const std::vector<uint8_t> straight = straightRgba(read);
    std::vector<Swatch> swatches = extractPalette(straight.data(), read.width, read.height, options);
    if (swatches.empty())
        throw usageError(flag + " " + path + ": the picture has no opaque pixel to take colours from");
    // Moved last, since the size is still needed above; when an error is thrown, the caller's
    // picture stays as it was.
    if (picture != nullptr) *picture = std::move(read);
    return swatches;
}

std::vector<Rgb8> coloursOf(const std::vector<Swatch>& swatches) {
    std::vector<Rgb8> out;
    for (const Swatch& s : swatches) out.push_back(s.colour);
    return out;
}

std::map<Plugin, std::vector<std::string>> brandPresetSettings(const std::vector<Rgb8>& colours) {
    std::vector<std::string> source{std::string("Palette=") + kCustomPalette};
    addSlots("Color Count", "Color", colours, source);
    // The effect takes the same colours twice, once for its style palette and once for its map
    // slots.
    std::vector<std::string> effect{std::string("Style Palette=") + kCustomPalette};
    addSlots("Color Count", "Color", colours, effect);
    addSlots("Map Color Count", "Map Color", colours, effect);
    return {{Plugin::Source, source}, {Plugin::Effect, effect}};
}

std::vector<Rgb8> brandColours(const BrandChoice& choice) {
    if (choice.colors && choice.paletteFrom)
        throw usageError("--colors and --palette-from both name a palette: give one of them");
    if (choice.colors) return parseColorList(*choice.colors, "--colors");
    if (choice.paletteFrom) return coloursOf(paletteFromPicture(*choice.paletteFrom, {}, "--palette-from"));
    // Empty can only mean that neither option was given, because both routes above return at least
    // one colour or throw.
    return {};
}

}  // namespace pw::render
