// The effect's picture, stage by stage: frames driven through the headless
// host, pixels read back and compared with colours worked out from the
// definitions. Tolerances are in 8-bit steps of the premultiplied output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effect/effect_program.h"
#include "styles/palettes.h"
#include "tests/effect/effect_fixture.h"

namespace {

using pwtest::Colour;
using pwtest::Picture;
using pwtest::Settings;

// The picture size the map run tests count on: renderRun takes the fixture's default viewport,
// also 64 x 36, and runX divides by these two. Changing one without the others moves the expected
// bands off the drawn ones.
constexpr uint32_t kW = 64, kH = 36;  // 16:9
// Rounding to 8 bits on both sides, plus float error.
constexpr double kTolerance = 1.0;

// One row of a table for runCases: settings laid over the defaults, and the straight colour they
// should give. The expected colour may run past 1, since expectPixels clamps it and multiplies it
// by the input alpha afterwards.
struct Case {
    const char* what;
    Settings settings;
    std::function<Colour(const Colour&)> expected;
};

// For settings that must leave the picture alone. A swatch with bytes above its alpha still comes
// out clamped to 1, because expectPixels clamps after this.
Colour identity(const Colour& c) {
    return c;
}

// Rotation about the grey axis by `turns` (Rodrigues), the way a hue wheel turns.
Colour rotateHue(const Colour& c, double turns) {
    // k is each component of the unit vector along grey, so the three channels weigh the same in
    // the products below.
    const double a = turns * 2.0 * M_PI, k = 1.0 / std::sqrt(3.0);
    const double dot = (c.r + c.g + c.b) * k;
    const Colour cross{k * (c.b - c.g), k * (c.r - c.b), k * (c.g - c.r)};
    const Colour axis{k, k, k};
    // Red at a quarter turn: cos is 0 and sin is 1, so the cross product gives (0, 0.577, -0.577)
    // and the axis part adds 1/3 to each channel, making (0.333, 0.911, -0.244).
    return c * std::cos(a) + cross * std::sin(a) + axis * (dot * (1.0 - std::cos(a)));
}

// Bounds the colour from below and leaves values above 1 as they are; the upper bound is left to
// expectPixels.
Colour maxZero(const Colour& c) {
    return {std::max(c.r, 0.0), std::max(c.g, 0.0), std::max(c.b, 0.0)};
}

// Black, through a colour, to white, by luma.
Colour ramp(const Colour& colour, double l) {
    // Swatches whose bytes exceed their alpha can have a luma above 1, and the mix below would
    // then run on past white.
    l = std::clamp(l, 0.0, 1.0);
    // Both halves give the colour itself at 0.5, so the ramp has no jump there. Through red, 0.25
    // gives (0.5, 0, 0) and 0.75 gives (1, 0.5, 0.5).
    return l < 0.5 ? colour * (l * 2.0) : pwtest::mix(colour, pwtest::grey(1.0), (l - 0.5) * 2.0);
}

// The "Color" blend of the compositing rules: luminance l on colour c.
double blendLum(const Colour& c) {
    // These weights are not the Rec. 709 ones of luma(), so the two can't stand in for each other:
    // the hue case needs this one, the ramps and maps need luma().
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}
// Shifts the channels equally until the luminance is l, then pulls a channel that left 0..1 back
// towards the grey of that luminance, which keeps the luminance. l must be within 0..1, or the
// divisors below can reach zero or change sign.
Colour withLuminance(const Colour& c, double l) {
    // The weights add up to 1, so adding the same amount to each channel changes the luminance by
    // just that amount.
    Colour col = c + pwtest::grey(l - blendLum(c));
    const double lum = blendLum(col);
    // Both extremes are measured on the shifted colour, before either pull changes it.
    const double n = std::min({col.r, col.g, col.b}), x = std::max({col.r, col.g, col.b});
    // Red at l = 0.1 shifts to (0.8, -0.2, -0.2). The factor is 0.1 / 0.3, and the result is
    // (0.333, 0, 0), still of luminance 0.1.
    if (n < 0.0) col = pwtest::grey(lum) + (col - pwtest::grey(lum)) * (lum / (lum - n));
    // Red at l = 0.5 shifts to (1.2, 0.2, 0.2). The factor is 0.5 / 0.7, and the result is (1,
    // 0.286, 0.286).
    if (x > 1.0) col = pwtest::grey(lum) + (col - pwtest::grey(lum)) * ((1.0 - lum) / (x - lum));
    return col;
}

Colour fromTable(const float (&c)[3]) {
    return {c[0], c[1], c[2]};
}

// Where a map run stands after its frames: a run moves its pattern towards
// +Map Angle as the phase grows, and Map Reverse runs it back.
struct RunPhase {
    // The expected phase, used by the tests' own arithmetic and not sent to the effect. It has to
    // agree with the speed, frame count and direction below, and is negative for a reversed run.
    double phase;
    float speed;  // "Map Speed" 0.5 runs 2 units a second
    int frames;   // 0.125 s apart; the first has no interval
    bool reverse = false;
};
class EffectRenderTest : public pwtest::EffectTest {
protected:
    // The last frame of a map run with hard band edges, after the phase's frames.
    std::vector<uint8_t> renderRun(pwtest::Settings settings, const RunPhase& p, const Picture& picture) {
        // Softness 0 makes the steps between bands hard, which the tests rely on when they name a
        // single colour for each pixel away from an edge.
        settings.insert(settings.end(),
                        {{"Map Softness", 0.0f}, {"Map Speed", p.speed}, {"Map Reverse", p.reverse ? 1.0f : 0.0f}});
        auto instance = effect(settings);
        std::vector<uint8_t> out;
        // One instance draws the whole sequence, because the phase builds up from the intervals
        // between its frames. The last picture is kept; with no frames the result would be empty.
        for (int frame = 0; frame < p.frames; ++frame) out = render(*instance, picture, frame * 0.125);
        return out;
    }

    void runCases(const std::vector<Case>& cases, const Picture& card) {
        for (const Case& c : cases) {
            // A new instance for each case, so neither settings nor state carry over from the case
            // before.
            auto instance = effect(c.settings, card.width, card.height);
            ASSERT_TRUE(instance);
            const auto out = render(*instance, card);
            expectPixels(
                out, card, [&](const Colour& s, uint32_t, uint32_t) { return c.expected(s); }, kTolerance, c.what);
        }
    }
};

TEST_F(EffectRenderTest, DefaultsGiveTheInputWithItsStraightColourClamped) {
    // Smaller than the 64 x 32 allocation in both directions, so the padded texture has a pad
    // beside the picture and one beyond its rows.
    const Picture card = pwtest::swatchCard(48, 20);
    struct Allocation {
        const char* what;
        // 0 x 0 asks render for a texture of just the picture's size.
        uint32_t width, height;
    };
    // A padded texture is read only where the picture is: the pad is magenta.
    for (const Allocation& a : {Allocation{"exact texture", 0, 0}, Allocation{"padded texture", 64, 32}}) {
        auto instance = effect({}, card.width, card.height);
        const auto out = render(*instance, card, -1.0, a.width, a.height);
        expectPixels(
            out, card, [](const Colour& s, uint32_t, uint32_t) { return s; }, kTolerance, a.what);
    }
}

TEST_F(EffectRenderTest, AlphaIsKeptAndAlphaZeroStaysEmptyWhateverTheSettings) {
    const Picture card = pwtest::swatchCard(kW, kH);
    // Several of these stages make colour out of black: a pixel at alpha 0 has black as its
    // straight colour, and Invert RGB or Fill turns that into something bright. Blackout stays at
    // 0, as a full blackout would satisfy the colour check by itself.
    const Settings everything = {
        {"Invert RGB", 1.0f},   {"Exposure", 1.0f},
        {"Contrast", 1.0f},     {"Darken", 0.3f},
        {"Gamma", 0.2f},        {"R", 0.9f},
        {"Temperature", 0.0f},  {"Tint", 1.0f},
        {"Saturation", 1.0f},   {"Hue Rotate", 0.3f},
        {"Mix Colorize", 0.5f}, {"Color Mix", 0.7f},
        {"Color_Sat", 1.0f},    {"Source Color", "Own Style"},
        {"Apply", "Fill"},      {"Map Mode", "Palette Run"},
        {"Map Mix", 0.5f},      {"Blackout", 0.0f},
    };
    auto instance = effect(everything);
    const auto out = render(*instance, card);
    for (size_t i = 0; i < card.pixels.size(); ++i) {
        const pwtest::Pixel& in = card.pixels[i];
        ASSERT_EQ(out[i * 4 + 3], in.a) << "alpha of pixel " << i;
        if (in.a == 0) {
            // The bytes are added as ints, so the sum is 0 just when all three are.
            ASSERT_EQ(out[i * 4] + out[i * 4 + 1] + out[i * 4 + 2], 0) << "pixel " << i << " has colour at alpha 0";
        }
    }
}

TEST_F(EffectRenderTest, ToneAndColourStages) {
    // The gel cases set saturation 1 as well as the hue, because "Color" is white at its defaults
    // and a white gel would change nothing.
    const Colour green = pwtest::hsv(1.0 / 3.0, 1.0, 1.0);
    const Colour red{1.0, 0.0, 0.0};
    // Each case moves one stage and leaves the others at their defaults. Controls are positions
    // from 0 to 1, not amounts: Exposure 0 and 1 stand for factors of 0.25 and 4.
    const std::vector<Case> cases = {
        // Inverting straight colour: half-transparent white becomes transparent black.
        {"invert", {{"Invert RGB", 1.0f}}, [](const Colour& c) { return maxZero(pwtest::grey(1.0) - c); }},
        {"exposure -2 EV", {{"Exposure", 0.0f}}, [](const Colour& c) { return c * 0.25; }},
        {"exposure +2 EV", {{"Exposure", 1.0f}}, [](const Colour& c) { return c * 4.0; }},
        {"contrast 0 is flat mid grey", {{"Contrast", 0.0f}}, [](const Colour&) { return pwtest::grey(0.5); }},
        {"contrast doubled",
         {{"Contrast", 1.0f}},
         [](const Colour& c) { return maxZero((c - pwtest::grey(0.5)) * 2.0 + pwtest::grey(0.5)); }},
        // At full Darken, 0.6 and below go black and 0.8 becomes 0.5.
        {"darken full",
         {{"Darken", 1.0f}},
         [](const Colour& c) { return maxZero(c - pwtest::grey(0.6)) * (1.0 / 0.4); }},
        {"darken half",
         {{"Darken", 0.5f}},
         [](const Colour& c) { return maxZero(c - pwtest::grey(0.3)) * (1.0 / 0.7); }},
        // Gamma 4 lifts 0.25 to about 0.707; gamma 0.25 takes 0.5 to 0.0625.
        {"gamma 4",
         {{"Gamma", 1.0f}},
         [](const Colour& c) {
             // The exponent is one over gamma, so gamma 4 takes the fourth root. Straight colour
             // is never negative, so the power is defined.
             return Colour{std::pow(c.r, 0.25), std::pow(c.g, 0.25), std::pow(c.b, 0.25)};
         }},
        {"gamma 0.25",
         {{"Gamma", 0.0f}},
         [](const Colour& c) {
             return Colour{std::pow(c.r, 4.0), std::pow(c.g, 4.0), std::pow(c.b, 4.0)};
         }},
        {"gains",
         {{"R", 1.0f}, {"G", 0.0f}, {"B", 0.25f}},
         [](const Colour& c) {
             // A gain is twice its setting: 1 doubles red, 0 removes green and 0.25 halves blue.
             return c * Colour{2.0, 0.0, 0.5};
         }},
        {"warm",
         {{"Temperature", 1.0f}},
         [](const Colour& c) {
             return c * Colour{1.3, 1.0, 0.7};
         }},
        {"cool",
         {{"Temperature", 0.0f}},
         [](const Colour& c) {
             // The mirror of the warm case: red and blue trade factors and green stays put.
             return c * Colour{0.7, 1.0, 1.3};
         }},
        {"magenta tint",
         {{"Tint", 1.0f}},
         [](const Colour& c) {
             return c * Colour{1.15, 0.7, 1.15};
         }},
        {"green tint",
         {{"Tint", 0.0f}},
         [](const Colour& c) {
             // The magenta factors reflected about 1: 1.15 becomes 0.85 and 0.7 becomes 1.3.
             return c * Colour{0.85, 1.3, 0.85};
         }},
        {"saturation 0 is the luma grey",
         {{"Saturation", 0.0f}},
         [](const Colour& c) { return pwtest::grey(luma(c)); }},
        {"saturation doubled",
         {{"Saturation", 1.0f}},
         [](const Colour& c) { return maxZero(pwtest::mix(pwtest::grey(luma(c)), c, 2.0)); }},
        {"hue a quarter turn", {{"Hue Rotate", 0.25f}}, [](const Colour& c) { return maxZero(rotateHue(c, 0.25)); }},
        {"hue a full turn is no turn", {{"Hue Rotate", 1.0f}}, identity},
        {"colorize ramp through red", {{"Mix Colorize", 1.0f}}, [red](const Colour& c) { return ramp(red, luma(c)); }},
        {"colorize at half alpha mixes half",
         {{"Mix Colorize", 1.0f}, {"Colorize_Alpha", 0.5f}},
         [red](const Colour& c) { return pwtest::mix(c, ramp(red, luma(c)), 0.5); }},
        {"green gel",
         {{"Color Mix", 1.0f}, {"Color_Sat", 1.0f}, {"Color", 1.0f / 3.0f}},
         [green](const Colour& c) { return c * green; }},
        {"half a green gel",
         {{"Color Mix", 0.5f}, {"Color_Sat", 1.0f}, {"Color", 1.0f / 3.0f}},
         [green](const Colour& c) { return pwtest::mix(c, c * green, 0.5); }},
        {"blackout full", {{"Blackout", 1.0f}}, [](const Colour&) { return Colour{}; }},
        {"blackout half", {{"Blackout", 0.5f}}, [](const Colour& c) { return c * 0.5; }},
    };
    runCases(cases, pwtest::swatchCard(kW, kH));
}

TEST_F(EffectRenderTest, HueRotateArrivesWrappedAndAQuarterTurnMovesRedToGreenish) {
    const pwtest::GenericProgramsOnly generic;  // the uniforms are read from the generic program
    struct HueCase {
        float rotate;
        // The expected angle in radians: a quarter turn is pi / 2, and a full turn must arrive as
        // 0, not 2 pi.
        float uHue;
    };
    const Picture red = pwtest::uniformPicture(8, 8, {255, 0, 0, 255});
    for (const HueCase& c : {HueCase{0.25f, 1.5707963f}, HueCase{1.0f, 0.0f}}) {
        auto instance = effect({{"Hue Rotate", c.rotate}}, red.width, red.height);
        const auto out = render(*instance, red);
        // Read after the frame, since drawing is what sends the uniform.
        EXPECT_NEAR(pwtest::uniformHueAngle(pwtest::findGenericEffectProgram()), c.uHue, 1e-5f) << c.rotate;
        if (c.uHue > 0.0f) {
            // (0.333, 0.911, -0.244) before the clamp.
            EXPECT_NEAR(out[0], 0.333 * 255, kTolerance);
            EXPECT_NEAR(out[1], 0.911 * 255, kTolerance);
            // The rotated blue is negative, so the clamp must bring it to exactly 0, with no
            // tolerance needed.
            EXPECT_EQ(out[2], 0);
        }
    }
}

TEST_F(EffectRenderTest, PaletteMap) {
    // "Custom (Color + Colorize)" at the defaults: white and red, red the darker.
    const Colour white = pwtest::grey(1.0), red{1.0, 0.0, 0.0};
    const Colour blue = pwtest::hsv(2.0 / 3.0, 1.0, 1.0), green = pwtest::hsv(1.0 / 3.0, 1.0, 1.0);
    const Colour yellow = pwtest::hsv(1.0 / 6.0, 1.0, 1.0);
    const Settings custom = {{"Palette", "Custom (Color + Colorize)"}};
    // Takes the settings by value and appends the palette choice, so the shared list stays
    // unchanged from case to case.
    const auto withCustom = [&](Settings s) {
        s.insert(s.end(), custom.begin(), custom.end());
        return s;
    };
    // Map positions stop at the ends of the palette, even for swatches whose luma is above 1.
    const auto lumaOf = [](const Colour& c) { return std::clamp(luma(c), 0.0, 1.0); };
    const std::vector<Case> cases = {
        {"duotone with one map colour is that colour everywhere",
         {{"Map Mode", "Duotone"},
          {"Map Color Count", "1"},
          {"Map Color A", 2.0f / 3.0f},
          {"Map Color A_Sat", 1.0f},
          {"Map Color A_Bri", 1.0f}},
         [&](const Colour&) { return blue; }},
        {"duotone puts the darker colour in the shadows", withCustom({{"Map Mode", "Duotone"}}),
         [&](const Colour& c) {
             // Duotone eases between its colours with a smoothstep: luma 0.25 gives 0.156 of the
             // way to white, where the linear gradient map below gives 0.25.
             const double t = lumaOf(c);
             return pwtest::mix(red, white, t * t * (3.0 - 2.0 * t));
         }},
        {"gradient map, linear, dark to bright", withCustom({{"Map Mode", "Gradient Map"}, {"Map Softness", 0.5f}}),
         [&](const Colour& c) { return pwtest::mix(red, white, lumaOf(c)); }},
        {"gradient map through three map colours",
         {{"Map Mode", "Gradient Map"},
          {"Map Softness", 0.5f},
          {"Map Color Count", "3"},
          {"Map Color A", 0.0f},
          {"Map Color A_Sat", 1.0f},
          {"Map Color A_Bri", 1.0f},
          {"Map Color B", 1.0f / 3.0f},
          {"Map Color B_Sat", 1.0f},
          {"Map Color B_Bri", 1.0f},
          {"Map Color C", 2.0f / 3.0f},
          {"Map Color C_Sat", 1.0f},
          {"Map Color C_Bri", 1.0f}},
         [&](const Colour& c) {
             // Three colours make two segments. Luma 0.75 gives x = 1.5, half way from green to
             // blue; luma 1 gives x = 2, which the min keeps in the second segment. The colours
             // stay in slot order, so blue is at the bright end though its luma is the lowest.
             const double x = lumaOf(c) * 2.0, i = std::min(std::floor(x), 1.0);
             return i == 0.0 ? pwtest::mix(red, green, x) : pwtest::mix(green, blue, x - 1.0);
         }},
        // Four bands cut at luma 0.25, 0.5 and 0.75; the slots in slot order,
        // each times its alpha (C at half alpha), whatever the palette says.
        {"posterize with four map colours",
         {{"Map Mode", "Posterize"},
          {"Map Color Count", "4"},
          {"Map Color A", 0.0f},
          {"Map Color A_Sat", 1.0f},
          {"Map Color A_Bri", 1.0f},
          {"Map Color B", 1.0f / 3.0f},
          {"Map Color B_Sat", 1.0f},
          {"Map Color B_Bri", 1.0f},
          {"Map Color C", 2.0f / 3.0f},
          {"Map Color C_Sat", 1.0f},
          {"Map Color C_Bri", 1.0f},
          {"Map Color C_Alpha", 0.5f},
          {"Map Color D", 1.0f / 6.0f},
          {"Map Color D_Sat", 1.0f},
          {"Map Color D_Bri", 1.0f}},
         [&](const Colour& c) {
             const Colour bands[] = {red, green, blue * 0.5, yellow};
             // Luma 0.6 gives 2.4, so band 2, the halved blue. Luma 1 gives 4, which the min
             // brings back to the last band.
             return bands[static_cast<int>(std::min(std::floor(lumaOf(c) * 4.0), 3.0))];
         }},
        {"half map mix", withCustom({{"Map Mode", "Gradient Map"}, {"Map Softness", 0.5f}, {"Map Mix", 0.5f}}),
         [&](const Colour& c) { return pwtest::mix(c, pwtest::mix(red, white, lumaOf(c)), 0.5); }},
    };
    runCases(cases, pwtest::swatchCard(kW, kH));
}

// Position of a pixel centre from the picture's centre, in picture heights.
double runX(uint32_t x) {
    // The half takes the centre of the pixel. Column 0 is at -0.875 and column 63 at 0.875, so the
    // picture is 16/9 heights wide.
    return ((x + 0.5) / kW - 0.5) * (double(kW) / kH);
}

// Hard band edges (Map Softness 0) fall where the run coordinate is half way
// between two whole numbers; pixels right at an edge are left out.
bool nearEdge(double v) {
    // Compares the fractional part with one half, and floor makes this work for negative v too:
    // 2.505 is skipped and 2.52 is not.
    return std::fabs(v - std::floor(v) - 0.5) < 0.01;
}

// At rest, forwards and backwards. Five frames have four intervals of 0.125 s, so 0.5 s at 2 units
// a second moves the phase by 1.
const RunPhase kRunPhases[] = {{0.0, 0.0f, 1}, {1.0, 0.5f, 5}, {-1.0, 0.5f, 5, true}};

TEST_F(EffectRenderTest, SevenColorRunBandsSpanOnePictureHeightAndFollowThePhase) {
    const Picture white = pwtest::uniformPicture(kW, kH, {255, 255, 255, 255});
    // No set is chosen in the settings, so the run must show the first one.
    const pw::SevenColorSet& rainbow = pw::sevenColorSets[0];
    // 7 colours over one height: 7 x 16/9, about 12.4 bands across the width.
    for (const RunPhase& p : kRunPhases) {
        const std::vector<uint8_t> out = renderRun({{"Map Mode", "7 Color Run"}}, p, white);
        for (uint32_t x = 0; x < kW; ++x) {
            // Subtracting the phase moves the bands towards +x as it grows. At phase 0, column 0
            // has v = -0.875 x 7 = -6.125.
            const double v = runX(x) * 7.0 - p.phase;
            if (nearEdge(v)) continue;
            // The step sits at the middle of a band: band k shows colour k + 1 past it.
            const double k = std::floor(v + 0.5);
            // The remainder of a negative number is negative in C++, hence the added 7. Column 0
            // at phase 0 has k = -6, which gives colour 1.
            const int colour = static_cast<int>(((static_cast<long>(k) % 7) + 7) % 7);
            const Colour want = fromTable(rainbow.colours[colour]);
            // The bands stand upright, so the bottom, middle and top rows must show the same
            // colour in a column.
            for (uint32_t y : {0u, kH / 2, kH - 1}) {
                const uint8_t* px = &out[(y * kW + x) * 4];
                EXPECT_NEAR(px[0], want.r * 255, 1.5) << "phase " << p.phase << " x " << x;
                EXPECT_NEAR(px[1], want.g * 255, 1.5) << "phase " << p.phase << " x " << x;
                EXPECT_NEAR(px[2], want.b * 255, 1.5) << "phase " << p.phase << " x " << x;
            }
        }
    }
}

TEST_F(EffectRenderTest, PaletteRunKeepsThePaletteOrderFollowsThePhaseAndDarkPartsStayDark) {
    // Custom: "Color" (white) first, then "Colorize" (red), unsorted; one
    // picture height holds the whole palette once, cyclically, and one phase
    // unit moves it a seventh of a height.
    const Colour palette[] = {pwtest::grey(1.0), Colour{1.0, 0.0, 0.0}};
    const Picture card = pwtest::swatchCard(kW, kH);
    for (const RunPhase& p : kRunPhases) {
        const std::vector<uint8_t> out =
            renderRun({{"Map Mode", "Palette Run"}, {"Palette", "Custom (Color + Colorize)"}}, p, card);
        for (uint32_t x = 0; x < kW; ++x) {
            // t counts palette lengths from the centre, and its fractional part, 0 to 1 even left
            // of the centre, is spread over the two colours.
            const double t = runX(x) - p.phase / 7.0, f = (t - std::floor(t)) * 2.0;
            if (nearEdge(f)) continue;
            // Past 1.5 the index rounds to 2 and wraps to white, closing the cycle: column 63 at
            // phase 0 has f = 1.75 and shows white.
            const Colour colour = palette[static_cast<int>(std::floor(f + 0.5)) % 2];
            // The colour is constant down a column, so each column is checked as a picture one
            // pixel wide. That lets a column at a band edge be left out while expectPixels still
            // handles alpha and clamping for the rest.
            Picture column{1, kH, {}};
            std::vector<uint8_t> columnOut;
            for (uint32_t y = 0; y < kH; ++y) {
                column.pixels.push_back(card.at(x, y));
                columnOut.insert(columnOut.end(), &out[(y * kW + x) * 4], &out[(y * kW + x) * 4 + 4]);
            }
            expectPixels(
                columnOut, column,
                [&](const Colour& c, uint32_t, uint32_t) { return colour * std::clamp(luma(c), 0.0, 1.0); }, kTolerance,
                "palette run at phase " + std::to_string(p.phase) + ", column " + std::to_string(x));
        }
    }
}

TEST_F(EffectRenderTest, OwnStyleSourceColor) {
    // A Solid own style of one colour, red: every pixel paints the same style colour.
    const Colour red{1.0, 0.0, 0.0};
    // With one colour in a Solid style neither place nor time matters, so an expectation needs
    // just the input colour.
    const auto ownRed = [](const char* applyLabel, float mix) {
        return Settings{
            {"Source Color", "Own Style"}, {"Apply", applyLabel}, {"Source Mix", mix},   {"Style", "Solid"},
            {"Color Count", "1"},          {"Color A", 0.0f},     {"Color A_Sat", 1.0f}, {"Color A_Bri", 1.0f}};
    };
    const std::vector<Case> cases = {
        {"colorize", ownRed("Colorize", 1.0f), [&](const Colour& c) { return ramp(red, luma(c)); }},
        {"multiply", ownRed("Multiply", 1.0f), [&](const Colour& c) { return c * red; }},
        {"hue", ownRed("Hue", 1.0f),
         [&](const Colour& c) { return withLuminance(red, std::clamp(blendLum(c), 0.0, 1.0)); }},
        {"fill", ownRed("Fill", 1.0f), [&](const Colour&) { return red; }},
        {"half a fill", ownRed("Fill", 0.5f), [&](const Colour& c) { return pwtest::mix(c, red, 0.5); }},
        {"source mix 0 leaves the picture", ownRed("Fill", 0.0f), identity},
    };
    runCases(cases, pwtest::swatchCard(kW, kH));

    // Pure red on a mid grey of exactly 0.5 (half alpha): (1, 0.286, 0.286).
    const Picture midGrey = pwtest::uniformPicture(4, 4, {64, 64, 64, 128});
    // 64 over 128 is a straight 0.5. The output is premultiplied again, so full red reads 128, and
    // 0.286 reads about 36.6.
    auto instance = effect(ownRed("Hue", 1.0f), 4, 4);
    const auto out = render(*instance, midGrey);
    EXPECT_NEAR(out[0], 128.0, kTolerance);
    EXPECT_NEAR(out[1], 0.286 * 128.0, kTolerance);
    EXPECT_NEAR(out[2], 0.286 * 128.0, kTolerance);
}

TEST_F(EffectRenderTest, TheGenericProgramReadsEveryKeyFieldFromAUniform) {
    const pwtest::GenericProgramsOnly generic;
    auto instance = effect({});
    render(*instance, pwtest::uniformPicture(4, 4, {10, 20, 30, 255}));
    const uint32_t program = pwtest::findGenericEffectProgram();
    ASSERT_NE(program, 0u);
    // GLSL drops uniforms that don't affect the output, so a field the shader declares but ignores
    // fails here. Walking the key's own list also covers fields added to it later.
    for (const pw::KeyField& field : pw::EffectProgramKey::fields())
        EXPECT_TRUE(pwtest::hasActiveUniform(program, field.uniform)) << field.name;
}

TEST_F(EffectRenderTest, TheGenericProgramDrawsWithTheFramesOwnDecisions) {
    const pwtest::GenericProgramsOnly generic;
    // Each frame sends its own exposure, Source Color state and map.
    struct Frame {
        const char* source;
        float exposure;
        const char* map;
        float mapMix;
        // What the program should be told, which can differ from the labels set: a map mode with a
        // mix of 0 must arrive as Off.
        int32_t srcOn, mapMode;
    };
    const Frame frames[] = {{"Off", 0.25f, "Duotone", 1.0f, 0, toInt(pw::MapMode::Duotone)},
                            {"Own Style", 0.5f, "Posterize", 0.0f, 1, toInt(pw::MapMode::Off)},
                            {"Off", 0.375f, "Off", 1.0f, 0, toInt(pw::MapMode::Off)}};
    // One instance draws all three frames. Source Color goes off, on, off and exposure on, off,
    // on, so a value left from the frame before shows up as a mismatch.
    auto instance = effect({});
    const Picture picture = pwtest::uniformPicture(4, 4, {10, 20, 30, 255});
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.source);
        apply(*instance,
              {{"Source Color", f.source}, {"Exposure", f.exposure}, {"Map Mode", f.map}, {"Map Mix", f.mapMix}});
        render(*instance, picture);
        const uint32_t program = pwtest::findGenericEffectProgram();
        const bool exposed = f.exposure != 0.5f;  // 0.5 is exposure 1: the stage leaves the picture alone
        // uStages packs the stages into one integer, a bit for each at the position of its enum
        // value, so the shift and mask pick out exposure alone.
        EXPECT_EQ((pwtest::uniformInt(program, "uStages") >> toInt(pw::Stage::Exposure)) & 1, exposed ? 1 : 0);
        EXPECT_EQ(pwtest::uniformInt(program, "uSrcOn"), f.srcOn);
        EXPECT_EQ(pwtest::uniformInt(program, "uMapMode"), f.mapMode);
    }
}

}  // namespace
