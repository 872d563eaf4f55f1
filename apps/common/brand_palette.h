// Brand colours for the commands: a list of codes or a picture's palette,
// and the settings that put them into both plug-ins' colour slots.
//
//   --colors "#FF3366,#22CCFF,#FFD400"   up to 8 codes, in slot order
//   --palette-from logo.png              the picture's palette (PNG or JPEG)
//
// The settings are --set's NAME=VALUE texts, so they reach the plug-ins
// through the same parsing (and the same #RRGGBB conversion) as typed ones:
// the source's Palette "Custom (own colors)", Color Count and Color A
// onwards; the effect's own style likewise (Style Palette); and the effect's
// Map Color Count and Map Color A onwards.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/image.h"
#include "apps/common/module_paths.h"
#include "apps/common/oklab.h"
#include "apps/common/palette_extract.h"

namespace pw::render {

// "#RRGGBB", upper case.
std::string hexText(Rgb8 colour);

// The codes of a comma-separated list, spaces around them allowed. Throws a
// usage CommandError naming flag and the code at fault: not #RRGGBB, an
// empty list, more than kMaxPaletteColours.
std::vector<Rgb8> parseColorList(const std::string& list, const std::string& flag);

// The picture's palette (see extractPalette); picture, when given, receives
// the picture read. Throws a usage CommandError naming flag and path:
// missing, unreadable, a folder, not a picture, no opaque pixel.
std::vector<Swatch> paletteFromPicture(const std::string& path, const PaletteOptions& options, const std::string& flag,
                                       Image* picture = nullptr);

// The swatches' colours, in their order.
std::vector<Rgb8> coloursOf(const std::vector<Swatch>& swatches);

// Settings, per plug-in, that make the colours the plug-ins' palettes (1 to 8 colours).
std::map<Plugin, std::vector<std::string>> brandPresetSettings(const std::vector<Rgb8>& colours);

// What a command was given: --colors LIST, --palette-from PICTURE, or neither.
struct BrandChoice {
    std::optional<std::string> colors;
    std::optional<std::string> paletteFrom;
};

// The colours chosen (empty when neither option was given). Throws a usage
// CommandError when both were, or as parseColorList and paletteFromPicture do.
std::vector<Rgb8> brandColours(const BrandChoice& choice);

}  // namespace pw::render
