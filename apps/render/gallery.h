// prismwell-render gallery: contact sheets of what the plug-ins can show,
// each tile labelled with its settings. Small tiles keep the whole run to
// seconds on a software renderer. Every tile is the plug-ins' own output at a
// fixed frame, so the sheets come out the same, byte for byte, every run.
#pragma once

#include <string>
#include <vector>

#include "apps/common/image.h"
#include "apps/common/palette_extract.h"
#include "apps/common/session.h"
#include "apps/render/contact_sheet.h"
#include "apps/render/progress.h"

namespace pw::render {

// Renders every sheet into outDir (created when missing) and prints each path.
// Throws CommandError.
void runGallery(const std::string& outDir, const std::string& modulesDir);

// Moments of one clip, left to right, each labelled with its time.
struct Filmstrip {
    std::string name;
    std::vector<Tile> frames;
};

// What two of the sheets show, rendered through the session's source. Each
// advances progress once a tile.
//
// Every 7 Color mode through one bar at the gallery's BPM, at its defaults
// (Full layout): a few moments evenly spaced through the bar, each in the
// middle of its share, so none falls on a colour step.
std::vector<Filmstrip> sevenColourFilmstrips(const Session& session, Progress& progress);
// Every built-in palette, in option order: its colours side by side in equal
// swatches, as Solid shows them one after another; the Gradient family as the
// ramp Gradient draws from them.
std::vector<Tile> paletteTiles(const Session& session, Progress& progress);

// The looks a palette's sheet shows: the source's Combo Split, Gradient and
// 7 Color in the palette, and the effect's 7 Color Run and Gradient Map.
constexpr int kPaletteLooks = 5;

// A palette's sheet: the picture it came from (null: none), its swatches with
// their codes (and shares, when they have them), then its looks, the effect's
// on the picture (or the test card). Advances progress once a look.
Image paletteSheet(const Session& session, const std::string& title, const std::vector<Swatch>& swatches,
                   const Image* picture, Progress& progress);

}  // namespace pw::render
