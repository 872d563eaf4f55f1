// The reference's checks on small made-up pictures: each passes on the change
// it names and fails on its opposite.
#include "tests/render/picture_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

namespace {

using pw::render::Check;
using pwtest::Frame;
using pwtest::Frames;

// Builds small pictures in memory, either one flat colour or red and blue stripes, and asks
// pwtest::judge whether a named check holds between a base pair of frames and a value pair. Both
// kinds of picture are filled through picture, and still doubles a frame into a pair without
// motion. The first table passes grey as judge's last argument, the frames at default settings;
// the Undone test sets that argument against different bases and values. The width of 24 holds
// four whole stripe periods of six pixels.
constexpr uint32_t kW = 24, kH = 8;

// Every pixel opaque in the colour the function gives for its place.
Frame picture(const std::function<std::array<uint8_t, 3>(int x, int y)>& colour) {
    Frame f{kW, kH, std::vector<uint8_t>(size_t{kW} * kH * 4)};
    for (uint32_t y = 0; y < kH; ++y) {
        for (uint32_t x = 0; x < kW; ++x) {
            const auto c = colour(static_cast<int>(x), static_cast<int>(y));
            // Rows follow one another without padding, four bytes to a pixel: x = 2, y = 1 lands
            // at (24 + 2) * 4 = 104.
            uint8_t* p = &f.rgba[(size_t{y} * kW + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    }
    return f;
}

Frame flat(uint8_t r, uint8_t g, uint8_t b) {
    return picture([=](int, int) { return std::array<uint8_t, 3>{r, g, b}; });
}

// Red and blue stripes three pixels wide, moved `by` right, or up when they lie across.
Frame stripes(int by, bool across = false) {
    return picture([=](int x, int y) {
        // Subtracting `by` lets a place show what stood `by` pixels before it, so a positive value
        // carries the pattern to higher x or y. The ShiftsUp case therefore counts higher y as up.
        const int along = (across ? y : x) - by;
        // Adding 300 keeps the dividend positive, because integer division truncates towards zero:
        // along = -1 gives 299 / 3 = 99, odd and so blue, where plain -1 / 3 = 0 would stretch the
        // first red stripe to five pixels. 300 / 3 is even, so the colours keep their phase.
        return ((along + 300) / 3) % 2 == 0 ? std::array<uint8_t, 3>{255, 0, 0} : std::array<uint8_t, 3>{0, 0, 255};
    });
}

Frames still(const Frame& f) {
    return {f, f};
}

TEST(PictureChecks, EachPassesOnWhatItNamesAndFailsOnTheOpposite) {
    struct Case {
        const char* what;
        Check check;
        // HueTurned measures this angle from the base's own hue, while HueIs takes it as the hue
        // to arrive at, 120 being green. The rows of other checks leave it at 0.
        float degrees;
        Frames base, value;
        bool ok;
    };
    const Frames grey = still(flat(128, 128, 128));
    const Frames red = still(flat(255, 0, 0));
    // Some rows sit close to a check's limit: (0, 1, 0) no longer counts as black, and one level
    // up or down is no change while twelve levels of red are. The inverted row is 255 minus each
    // channel, 200, 10, 0 becoming 55, 245, 255.
    const Case cases[] = {
        {"darker", Check::Darker, 0, grey, still(flat(100, 100, 100)), true},
        {"brighter is not darker", Check::Darker, 0, grey, still(flat(150, 150, 150)), false},
        {"grey is less saturated", Check::LessSaturated, 0, red, grey, true},
        // +90 deg from red is chartreuse, -90 deg violet.
        {"a quarter turn towards yellow", Check::HueTurned, 90, red, still(flat(128, 255, 0)), true},
        {"a quarter turn towards magenta", Check::HueTurned, 90, red, still(flat(128, 0, 255)), false},
        {"green from grey", Check::HueIs, 120, grey, still(flat(0, 200, 0)), true},
        {"green already", Check::HueIs, 120, still(flat(0, 200, 0)), still(flat(0, 150, 0)), false},
        {"green where it was not", Check::HueIs, 120, red, still(flat(0, 200, 0)), true},
        {"warmer", Check::Warmer, 0, grey, still(flat(150, 128, 100)), true},
        {"cooler is not warmer", Check::Warmer, 0, grey, still(flat(100, 128, 150)), false},
        {"magenta", Check::Magenta, 0, grey, still(flat(140, 100, 140)), true},
        {"green is not magenta", Check::Magenta, 0, grey, still(flat(110, 160, 110)), false},
        {"red up alone", Check::RedUp, 0, grey, still(flat(200, 128, 128)), true},
        {"red up with green", Check::RedUp, 0, grey, still(flat(200, 140, 128)), false},
        {"inverted", Check::Inverted, 0, still(flat(200, 10, 0)), still(flat(55, 245, 255)), true},
        {"black", Check::Black, 0, grey, still(flat(0, 0, 0)), true},
        {"nearly black", Check::Black, 0, grey, still(flat(0, 1, 0)), false},
        {"moves right", Check::ShiftsRight, 0, still(stripes(0)), still(stripes(2)), true},
        {"moves left", Check::ShiftsRight, 0, still(stripes(0)), still(stripes(-2)), false},
        {"moves up", Check::ShiftsUp, 0, still(stripes(0, true)), still(stripes(1, true)), true},
        {"moves back", Check::MotionReversed, 0, {stripes(0), stripes(2)}, {stripes(0), stripes(-2)}, true},
        {"moves on", Check::MotionReversed, 0, {stripes(0), stripes(2)}, {stripes(0), stripes(2)}, false},
        {"starts moving", Check::MovesOverTime, 0, still(stripes(0)), {stripes(0), stripes(1)}, true},
        {"both move", Check::MovesOverTime, 0, {stripes(0), stripes(1)}, {stripes(0), stripes(1)}, false},
        {"stops", Check::StillOverTime, 0, {stripes(0), stripes(1)}, still(stripes(0)), true},
        {"back to the start", Check::Restarts, 0, {stripes(0), stripes(1)}, {stripes(0), stripes(0)}, true},
        {"more repeats", Check::MoreRepeats, 0, still(flat(255, 0, 0)), still(stripes(0)), true},
        {"fewer repeats", Check::MoreRepeats, 0, still(stripes(0)), still(flat(255, 0, 0)), false},
        {"a change", Check::Changes, 0, grey, still(flat(140, 128, 128)), true},
        {"dither is no change", Check::Changes, 0, grey, still(flat(129, 128, 127)), false},
    };
    for (const Case& c : cases) {
        const pwtest::Verdict v = pwtest::judge(c.check, c.degrees, c.base, c.value, grey);
        EXPECT_EQ(v.ok, c.ok) << c.what << ": " << v.message;
        // A verdict has to explain itself when it passes too, so this holds for both kinds of row.
        EXPECT_FALSE(v.message.empty()) << c.what;
    }
}

TEST(PictureChecks, UndoneIsTheDefaultsFrameWhereThePartnersAloneAreNot) {
    const Frames defaults = still(flat(128, 128, 128));
    const Frames partners = still(flat(0, 200, 0));
    EXPECT_TRUE(pwtest::judge(Check::Undone, 0, partners, defaults, defaults).ok);
    EXPECT_FALSE(pwtest::judge(Check::Undone, 0, partners, partners, defaults).ok);
    // With a base that already equals the defaults there is nothing to undo, so the check must
    // fail although the value matches.
    EXPECT_FALSE(pwtest::judge(Check::Undone, 0, defaults, defaults, defaults).ok);
}

}  // namespace
