// prismwell-render palette: brand colours from a picture or a list of codes,
// printed, drawn on a sheet with the looks in them, and saved as a preset
// that gives both plug-ins those colours.
#pragma once

#include <optional>
#include <string>

namespace pw::render {

struct PaletteRequest {
    std::optional<std::string> from;    // --from PICTURE
    std::optional<std::string> colors;  // --colors LIST
    int count = 0;                      // --count (with --from); 0: as many as the picture has
    bool keepBackground = false;        // --keep-background (with --from)
    bool json = false;                  // --json
    std::string out;                    // --out SHEET.png
    std::string savePreset;             // --save-preset FILE.json
    std::string modulesDir;
};

// Prints the palette and writes what was asked. Throws CommandError; on a
// usage error nothing has been written.
void runPalette(const PaletteRequest& request);

}  // namespace pw::render
