// Palettes taken from pictures with known brand colours: every colour back
// within 0.02 in OKLab, none missed, none extra, most covered first; the
// background left out unless kept; the same palette every time.
#include <gtest/gtest.h>

#include <cstdio>

#include "apps/common/brand_logo.h"
#include "apps/common/brand_palette.h"
#include "apps/common/palette_extract.h"
#include "tests/support/brand_pictures.h"

namespace {

using pw::render::extractPalette;
using pw::render::hexText;
using pw::render::Image;
using pw::render::okDistance;
using pw::render::PaletteOptions;
using pw::render::Rgb8;
using pw::render::straightRgba;
using pw::render::Swatch;
using pw::render::toOkLab;

// The furthest a swatch may sit from its brand colour (about 2 in CIEDE2000).
constexpr float kTolerance = 0.02f;

std::vector<Swatch> paletteOf(const Image& image, const PaletteOptions& options = {}) {
    const std::vector<uint8_t> rgba = straightRgba(image);
    return extractPalette(rgba.data(), image.width, image.height, options);
}

std::string codes(const std::vector<Swatch>& swatches) {
    std::string out;
    for (const Swatch& s : swatches) out += (out.empty() ? "" : " ") + hexText(s.colour);
    return out;
}

TEST(PaletteExtract, BrandColoursComeBackFromEveryPicture) {
    std::printf("| picture | brand | swatch | OKLab distance | share |\n|---|---|---|---|---|\n");
    for (const pwtest::BrandPicture& p : pwtest::brandPictures()) {
        const std::vector<Swatch> swatches = paletteOf(p.image);
        // Each brand colour against the nearest swatch, for the table; then in order.
        int missed = 0;
        for (size_t i = 0; i < p.brand.size(); ++i) {
            size_t nearest = 0;
            for (size_t s = 1; s < swatches.size(); ++s) {
                if (okDistance(toOkLab(swatches[s].colour), toOkLab(p.brand[i])) <
                    okDistance(toOkLab(swatches[nearest].colour), toOkLab(p.brand[i])))
                    nearest = s;
            }
            const float d =
                swatches.empty() ? 1.0f : okDistance(toOkLab(swatches[nearest].colour), toOkLab(p.brand[i]));
            missed += d > kTolerance ? 1 : 0;
            std::printf("| %s | %s | %s (#%zu) | %.4f | %.3f |\n", p.name.c_str(), hexText(p.brand[i]).c_str(),
                        swatches.empty() ? "-" : hexText(swatches[nearest].colour).c_str(), nearest + 1, d,
                        swatches.empty() ? 0.0 : swatches[nearest].share);
        }
        std::printf("| %s | missed %d, extra %d | %s | | |\n", p.name.c_str(), missed,
                    static_cast<int>(swatches.size()) - static_cast<int>(p.brand.size() - missed),
                    codes(swatches).c_str());
        EXPECT_EQ(swatches.size(), p.brand.size()) << p.name << ": " << codes(swatches);
        for (size_t i = 0; i < std::min(p.brand.size(), swatches.size()); ++i) {
            EXPECT_LE(okDistance(toOkLab(swatches[i].colour), toOkLab(p.brand[i])), kTolerance)
                << p.name << ": swatch " << i + 1 << " is " << hexText(swatches[i].colour) << ", brand "
                << hexText(p.brand[i]) << "; all: " << codes(swatches);
        }
    }
}

TEST(PaletteExtract, FlatColoursComeBackAsTheirExactCodes) {
    // A swatch is a pixel of the picture, not an average pulled towards the edges.
    for (const pwtest::BrandPicture& p : pwtest::brandPictures()) {
        if (p.extension != ".png" || p.name.find("logo on") == std::string::npos) continue;
        const std::vector<Swatch> swatches = paletteOf(p.image);
        ASSERT_EQ(swatches.size(), p.brand.size()) << p.name;
        for (size_t i = 0; i < p.brand.size(); ++i) EXPECT_EQ(hexText(swatches[i].colour), hexText(p.brand[i]));
    }
}

TEST(PaletteExtract, EverySwatchIsAPixelOfThePicture) {
    // Noise, JPEG and gradients too: a swatch is picked, never mixed.
    for (const pwtest::BrandPicture& p : pwtest::brandPictures()) {
        const std::vector<uint8_t> rgba = straightRgba(p.image);
        for (const Swatch& s : paletteOf(p.image)) {
            bool found = false;
            for (size_t i = 0; i < rgba.size() && !found; i += 4) {
                found = rgba[i + 3] == 255 && rgba[i] == s.colour.r && rgba[i + 1] == s.colour.g &&
                        rgba[i + 2] == s.colour.b;
            }
            EXPECT_TRUE(found) << p.name << ": " << hexText(s.colour) << " is no opaque pixel of it";
        }
    }
}

TEST(PaletteExtract, SharesFollowCoverage) {
    const std::vector<Swatch> swatches = paletteOf(pwtest::brandPictures().front().image);
    double sum = 0.0;
    for (size_t i = 0; i < swatches.size(); ++i) {
        sum += swatches[i].share;
        if (i > 0) {
            EXPECT_GE(swatches[i - 1].share, swatches[i].share);
        }
    }
    EXPECT_NEAR(sum, 1.0, 1e-9);
    // The disc covers about 0.228 of the picture, the bar 0.068, of a foreground of about 0.5.
    EXPECT_NEAR(swatches.front().share, 0.228 / 0.496, 0.03);
    EXPECT_NEAR(swatches.back().share, 0.068 / 0.496, 0.02);
}

TEST(PaletteExtract, BackgroundCountsOnlyWhenKept) {
    struct Case {
        size_t picture;
        Rgb8 background;
    };
    const std::vector<pwtest::BrandPicture> pictures = pwtest::brandPictures();
    for (const Case& c : {Case{0, {255, 255, 255}}, Case{1, {0, 0, 0}}}) {
        const pwtest::BrandPicture& p = pictures[c.picture];
        const std::vector<Swatch> left = paletteOf(p.image);
        for (const Swatch& s : left) EXPECT_NE(hexText(s.colour), hexText(c.background)) << p.name;
        const std::vector<Swatch> kept = paletteOf(p.image, {0, true});
        ASSERT_EQ(kept.size(), p.brand.size() + 1) << p.name << ": " << codes(kept);
        // Half the picture is background: it comes first.
        EXPECT_EQ(hexText(kept.front().colour), hexText(c.background)) << p.name;
    }
}

TEST(PaletteExtract, CountKeepsTheMostCovered) {
    const pwtest::BrandPicture p = pwtest::brandPictures().front();
    for (int count = 1; count <= 3; ++count) {
        const std::vector<Swatch> swatches = paletteOf(p.image, {count, false});
        ASSERT_EQ(swatches.size(), static_cast<size_t>(count)) << codes(swatches);
        for (int i = 0; i < count; ++i) EXPECT_EQ(hexText(swatches[i].colour), hexText(p.brand[i]));
    }
}

TEST(PaletteExtract, AtMostEightEvenFromManyColours) {
    // Twelve flat stripes of well-spread hues: eight swatches, each one of the stripes.
    Image image{480, 120, std::vector<uint8_t>(480 * 120 * 4, 255)};
    std::vector<Rgb8> stripes;
    for (int i = 0; i < 12; ++i) {
        const Rgb8 c{static_cast<uint8_t>(i * 20), static_cast<uint8_t>(255 - i * 20),
                     static_cast<uint8_t>((i * 97) % 256)};
        stripes.push_back(c);
        pw::render::fillRect(image, i * 40, 0, 40, 120, {c.r, c.g, c.b, 255});
    }
    const std::vector<Swatch> swatches = paletteOf(image, {0, true});
    ASSERT_EQ(swatches.size(), 8u) << codes(swatches);
    for (const Swatch& s : swatches) {
        bool found = false;
        for (const Rgb8& c : stripes) found = found || c == s.colour;
        EXPECT_TRUE(found) << hexText(s.colour) << " is not a stripe's colour";
    }
}

TEST(PaletteExtract, SamePictureSamePalette) {
    for (const pwtest::BrandPicture& p : pwtest::brandPictures()) {
        const std::vector<Swatch> first = paletteOf(p.image), again = paletteOf(p.image);
        ASSERT_EQ(codes(first), codes(again)) << p.name;
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].share, again[i].share) << p.name;
    }
    // Pinned where the seed decides most: noise, so a machine that draws or sums otherwise shows here.
    EXPECT_EQ(codes(paletteOf(pwtest::photoLike(480, 320).image)), "#6A9BD6 #3E7D33 #B8332B #FFD23F");
}

TEST(PaletteExtract, AnySizeAndNothingOpaque) {
    const std::array<Rgb8, 3> brand{Rgb8{0xFF, 0x33, 0x66}, Rgb8{0x22, 0xCC, 0xFF}, Rgb8{0xFF, 0xD4, 0x00}};
    const pw::render::LogoFills fills{{{brand[0], brand[0]}, {brand[1], brand[1]}, {brand[2], brand[2]}}};
    // Large enough to be sampled on a grid, not read whole; the colours stay exact.
    const std::vector<Swatch> large = paletteOf(pw::render::brandLogo(1500, 1000, fills, Rgb8{255, 255, 255}));
    ASSERT_EQ(large.size(), 3u) << codes(large);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(hexText(large[i].colour), hexText(brand[i]));

    EXPECT_EQ(codes(paletteOf(Image::filled(1, 1, {0x12, 0x34, 0x56, 255}))), "#123456");
    EXPECT_EQ(codes(paletteOf(Image::filled(1, 300, {0x12, 0x34, 0x56, 255}))), "#123456");
    EXPECT_TRUE(paletteOf(Image::filled(64, 64, {0, 0, 0, 0})).empty());
    // Half transparent is no colour to take either.
    EXPECT_TRUE(paletteOf(Image::filled(64, 64, {60, 20, 10, 128})).empty());
}

}  // namespace
