/*
 * Turns palette names into entries, and entries into the NAME=VALUE settings that paint a look.
 * namedPalettes() matches the names against the labels the source module offers, and
 * paletteSettings() then picks between passing a label on and filling colour slots.
 */
#include "apps/render/pack/palettes.h"

#include <sstream>

#include "apps/common/command_error.h"
#include "apps/common/names.h"

namespace pw::render {
namespace {

constexpr const char* kCustomPalette = "Custom (own colors)";

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        const size_t first = item.find_first_not_of(' ');
        const size_t last = item.find_last_not_of(' ');
        // Only spaces around a name are cut. An empty item stays in the list as "", so "a, ,b"
        // gives three items.
        items.push_back(first == std::string::npos ? "" : item.substr(first, last - first + 1));
    }
    return items;
}

}  // namespace

std::vector<PaletteEntry> namedPalettes(const host::Module& source, const std::string& list) {
    const host::ParamInfo* palette = source.findParam("Palette");
    if (palette == nullptr) throw failure(source.path() + " has no \"Palette\" option");
    std::vector<std::string> labels;
    for (const host::ParamElement& e : palette->elements) labels.push_back(e.label);
    std::vector<PaletteEntry> out;
    for (const std::string& name : split(list)) {
        const std::optional<size_t> found = findName(name, labels);
        // The custom entry is a label of the module but stands for no colours of its own, so it is
        // refused like an unknown name.
        if (!found || labels[*found] == kCustomPalette)
            throw usageError("--palettes: no palette \"" + name + "\"." + didYouMean(name, labels));
        // The colours stay empty here; runPack() fills them in, and paletteSettings() needs them
        // when the look is 7 Color.
        out.push_back({labels[*found], labels[*found], {}});
    }
    return out;
}

std::vector<std::string> paletteSettings(const PaletteEntry& palette, Plugin plugin, bool sevenColor) {
    const std::string option = plugin == Plugin::Effect ? "Style Palette" : "Palette";
    if (palette.label && !sevenColor) return {option + "=" + *palette.label};
    // Two colours give the custom label, "Color Count=2", then "Color A" and "Color B" with the
    // values in order.
    std::vector<std::string> out = {option + "=" + kCustomPalette,
                                    "Color Count=" + std::to_string(palette.colours.size())};
    for (size_t i = 0; i < palette.colours.size(); ++i)
        out.push_back("Color " + std::string(1, static_cast<char>('A' + i)) + "=" + palette.colours[i]);
    return out;
}

}  // namespace pw::render
