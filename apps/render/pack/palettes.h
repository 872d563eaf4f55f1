// The palettes a pack renders its looks in: built-in ones by name (the
// source's Palette labels) and a brand palette of the user's colours. Each
// is a name and the settings that put it on a look, so that one more kind of
// palette is one more list of settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apps/common/module_paths.h"
#include "host/module.h"

namespace pw::render {

struct PaletteEntry {
    std::string name;                  // as the manifest and the page show it
    std::optional<std::string> label;  // a built-in palette's option label
    std::vector<std::string> colours;  // #RRGGBB: a brand palette's own, a built-in one's as its slots show it
};

// The palette the brand colours make.
inline constexpr const char* kBrandPalette = "brand";

// --palettes NAME,...: the source module's Palette labels, each picked as
// --set picks a label. Throws a usage CommandError naming close matches.
std::vector<PaletteEntry> namedPalettes(const host::Module& source, const std::string& list);

// NAME=VALUE settings that paint a look of the plug-in with the palette. A
// built-in palette goes in by its label, except on 7 Color, which takes its
// colours from the seven-colour sets or from the colour slots: there, as a
// brand palette anywhere, the palette's colours fill the slots.
std::vector<std::string> paletteSettings(const PaletteEntry& palette, Plugin plugin, bool sevenColor);

}  // namespace pw::render
