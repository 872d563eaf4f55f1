// The gallery's sheets that show time and colour, rendered through the real
// source module: each 7 Color mode's filmstrip moves from frame to frame, the
// same every run, and each palette tile shows that palette's own colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "apps/render/gallery.h"
#include "styles/palettes.h"

namespace {

using pw::render::Filmstrip;
using pw::render::Image;
using pw::render::Plugin;
using pw::render::Progress;
using pw::render::Session;
using pw::render::Tile;

// A picture of another moment differs by more than this somewhere.
constexpr int kDifferent = 10;

int largestDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
    return largest;
}

// How far a pixel is from a palette colour, in 8-bit steps.
int distance(const uint8_t* pixel, const float (&colour)[3]) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
        largest = std::max(largest, std::abs(pixel[c] - static_cast<int>(colour[c] * 255.0f + 0.5f)));
    }
    return largest;
}

std::vector<std::string> modeLabels(const Session& session) {
    std::vector<std::string> labels;
    for (const pw::host::ParamElement& e : session.module(Plugin::Source)->findParam("Mode")->elements)
        labels.push_back(e.label);
    return labels;
}

TEST(Gallery, FilmstripsShowEveryModeMovingAndComeOutTheSameEveryRun) {
    Session session({Plugin::Source}, "");
    Progress progress(1, "tiles");
    const std::vector<Filmstrip> strips = pw::render::sevenColourFilmstrips(session, progress);
    const std::vector<std::string> modes = modeLabels(session);
    ASSERT_EQ(strips.size(), modes.size());
    for (size_t m = 0; m < strips.size(); ++m) {
        const Filmstrip& strip = strips[m];
        SCOPED_TRACE(strip.name);
        EXPECT_EQ(strip.name, modes[m]);
        ASSERT_GE(strip.frames.size(), 4u);
        // Distinct moments, each labelled with its own time.
        std::vector<const Image*> distinct;
        for (size_t i = 0; i < strip.frames.size(); ++i) {
            const Tile& frame = strip.frames[i];
            EXPECT_FALSE(frame.label.empty());
            if (i > 0) {
                EXPECT_NE(frame.label, strip.frames[i - 1].label);
            }
            const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const Image* d) {
                return largestDifference(*d, frame.picture) <= kDifferent;
            });
            if (!seen) distinct.push_back(&frame.picture);
        }
        // Jump, Strobe and Breath repeat a picture within a bar at most once in a while.
        EXPECT_GE(distinct.size(), 3u) << "the mode does not move through the bar";
    }

    const std::vector<Filmstrip> again = pw::render::sevenColourFilmstrips(session, progress);
    ASSERT_EQ(again.size(), strips.size());
    for (size_t m = 0; m < strips.size(); ++m) {
        for (size_t i = 0; i < strips[m].frames.size(); ++i) {
            EXPECT_EQ(again[m].frames[i].picture.rgba, strips[m].frames[i].picture.rgba)
                << strips[m].name << " frame " << i << " differs on a second run";
        }
    }
}

TEST(Gallery, PaletteTilesShowThePalettesColours) {
    Session session({Plugin::Source}, "");
    Progress progress(1, "tiles");
    const std::vector<Tile> tiles = pw::render::paletteTiles(session, progress);
    ASSERT_EQ(tiles.size(), pw::builtinPalettes.size() - 1);  // all but the custom entry
    for (size_t i = 1; i < pw::builtinPalettes.size(); ++i) {
        const pw::PaletteSet& palette = pw::builtinPalettes[i];
        const Tile& tile = tiles[i - 1];
        SCOPED_TRACE(palette.name);
        EXPECT_NE(tile.label.find(palette.name), std::string::npos) << tile.label;
        const Image& picture = tile.picture;
        const uint32_t middle = picture.height / 2;
        if (std::string(palette.name).rfind("Gradient ", 0) == 0) {
            // A ramp from the first colour at the left to the last at the right, through their mix.
            const float(&first)[3] = palette.colours[0];
            const float(&last)[3] = palette.colours[palette.count - 1];
            const float mix[3] = {(first[0] + last[0]) / 2, (first[1] + last[1]) / 2, (first[2] + last[2]) / 2};
            EXPECT_LE(distance(picture.at(0, middle), first), 3);
            EXPECT_LE(distance(picture.at(picture.width - 1, middle), last), 3);
            EXPECT_LE(distance(picture.at(picture.width / 2, middle), mix), 3);
            continue;
        }
        // One swatch a colour, in order, equally wide (up to a pixel where they meet).
        const auto n = static_cast<uint32_t>(palette.count);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t from = k * picture.width / n + 1, to = (k + 1) * picture.width / n - 2;
            for (const uint32_t x : {from, (from + to) / 2, to}) {
                EXPECT_LE(distance(picture.at(x, middle), palette.colours[k]), 1) << "swatch " << k << " at x " << x;
            }
        }
    }
}

}  // namespace
