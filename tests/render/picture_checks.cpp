/*
 * Judges whether a parameter had its expected effect by measuring frames, and words the result as
 * what was expected against what was measured. The entry point at the end picks a measurement for
 * each kind of check; most use the last frames of two runs, while checks about time also use the
 * first. Single pixels are reduced to luma, chroma or hue, these to means or shares, and those are
 * held against fixed thresholds. Nothing keeps state between calls. Frames compared pixel by pixel
 * must have the same size, and differences of colour leave alpha out.
 */
#include "tests/render/picture_checks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace pwtest {
namespace {

using pw::render::Check;

// Channel c (0 r, 1 g, 2 b) of pixel i, 0..1.
double channel(const Frame& f, size_t i, int c) {
    // The stored value is premultiplied and is not divided by alpha, so white at half opacity
    // reads as about 0.5.
    return f.rgba[i * 4 + static_cast<size_t>(c)] / 255.0;
}

size_t pixels(const Frame& f) {
    return f.rgba.size() / 4;
}

// Rec. 709 weights applied to the stored values without linearising them. They add up to 1, so
// white gives 1 and pure green 0.7152.
double luma(const Frame& f, size_t i) {
    return 0.2126 * channel(f, i, 0) + 0.7152 * channel(f, i, 1) + 0.0722 * channel(f, i, 2);
}

// 0 for any grey, black included, and 1 for a pure primary. Callers test it before asking for a
// hue.
double chroma(const Frame& f, size_t i) {
    const double r = channel(f, i, 0), g = channel(f, i, 1), b = channel(f, i, 2);
    return std::max({r, g, b}) - std::min({r, g, b});
}

// HSV hue in degrees, 0 red, 120 green.
double hue(const Frame& f, size_t i) {
    const double r = channel(f, i, 0), g = channel(f, i, 1), b = channel(f, i, 2);
    const double x = std::max({r, g, b}), d = x - std::min({r, g, b});
    // A grey pixel has d = 0 and no hue, so callers must first skip pixels of low chroma. Red 1,
    // green 0, blue 0.5 gives -0.5, then -30, and comes back as 330.
    double h = x == r ? (g - b) / d : x == g ? 2.0 + (b - r) / d : 4.0 + (r - g) / d;
    h *= 60.0;
    return h < 0.0 ? h + 360.0 : h;
}

// a - b wrapped into -180..180.
double hueDifference(double a, double b) {
    // Adding 540 keeps the argument of fmod from going negative for two hues: 10 - 350 = -340
    // becomes 200, and 200 - 180 = 20. The next line folds -180 into 180, so a half turn has one
    // value.
    double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return d == -180.0 ? 180.0 : d;
}

// Over the pixels picked, or all of them when none is given.
double mean(const Frame& f, const std::function<double(const Frame&, size_t)>& of,
            const std::vector<size_t>* picked = nullptr) {
    double sum = 0.0;
    // A null list means the whole frame, but an empty list means no pixels and gives 0 instead of
    // dividing by zero.
    if (picked != nullptr) {
        for (size_t i : *picked) sum += of(f, i);
        return picked->empty() ? 0.0 : sum / static_cast<double>(picked->size());
    }
    for (size_t i = 0; i < pixels(f); ++i) sum += of(f, i);
    return pixels(f) == 0 ? 0.0 : sum / static_cast<double>(pixels(f));
}

double meanChannel(const Frame& f, int c, const std::vector<size_t>* picked = nullptr) {
    return mean(
        f, [c](const Frame& g, size_t i) { return channel(g, i, c); }, picked);
}

// The largest difference of a colour channel, in 8-bit steps.
int largestDifference(const Frame& a, const Frame& b) {
    // Frames of unequal size count as the greatest possible difference and are not read past their
    // ends.
    if (a.rgba.size() != b.rgba.size()) return 255;
    int most = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 != 3) most = std::max(most, std::abs(a.rgba[i] - b.rgba[i]));
    }
    return most;
}

// Differences of a few steps are dither and rounding; a change shows more.
constexpr int kSame = 1, kChanged = 8;
// The least move of a mean (0..1) that counts.
constexpr double kMargin = 0.01;

std::string number(double v) {
    std::ostringstream s;
    // Four significant digits, not four decimals: 0.123456 is written 0.1235.
    s.precision(4);
    s << v;
    return s.str();
}

Verdict verdict(bool ok, const std::string& expected, const std::string& measured) {
    return {ok, "expected " + expected + "; measured " + measured};
}

// The pixels a value changed: a slot's colour may cover a small part of the picture.
std::vector<size_t> changedPixels(const Frame& a, const Frame& b) {
    std::vector<size_t> out;
    for (size_t i = 0; i < pixels(a) && i < pixels(b); ++i) {
        for (size_t c = 0; c < 3; ++c) {
            // One differing channel is enough, and the break keeps a pixel from being listed
            // twice. A difference of 1 is ignored, 2 counts.
            if (std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]) > kSame) {
                out.push_back(i);
                break;
            }
        }
    }
    return out;
}

using Measure = double (*)(const Frame&, const std::vector<size_t>*);

// A mean over the changed pixels moving by kMargin one way (sign +1 rising, -1 falling).
Verdict moves(const Frame& base, const Frame& value, Measure measure, int sign, const std::string& what) {
    // Both means are taken over the same pixels. If 20 of 2304 pixels rise by 0.5, the mean of the
    // whole frame moves by only 0.004, below kMargin, while the mean over those pixels moves by
    // 0.5.
    const std::vector<size_t> changed = changedPixels(base, value);
    const double b = measure(base, &changed), v = measure(value, &changed);
    // With no changed pixels both means are 0, so that case is refused outright. The sign lets one
    // test serve both ways: 0.50 to 0.48 with -1 gives +0.02 and passes.
    return verdict(!changed.empty() && (v - b) * sign >= kMargin,
                   what + (sign > 0 ? " to rise" : " to fall") + " by " + number(kMargin) + " where pixels change",
                   number(b) + " -> " + number(v) + " over " + std::to_string(changed.size()) + " changed pixels");
}

double meanLuma(const Frame& f, const std::vector<size_t>* picked) {
    return mean(f, luma, picked);
}
double meanChroma(const Frame& f, const std::vector<size_t>* picked) {
    return mean(f, chroma, picked);
}
double redOverBlue(const Frame& f, const std::vector<size_t>* picked) {
    return meanChannel(f, 0, picked) - meanChannel(f, 2, picked);
}
// Red and blue are averaged to stay on the scale of green, so grey gives 0 and full magenta 1.
double magentaOverGreen(const Frame& f, const std::vector<size_t>* picked) {
    return (meanChannel(f, 0, picked) + meanChannel(f, 2, picked)) / 2.0 - meanChannel(f, 1, picked);
}
// The standard deviation of luma, in two passes with the mean first. Half the pixels at 0.4 and
// half at 0.6 give 0.1; at 0.3 and 0.7 they give 0.2.
double lumaSpread(const Frame& f, const std::vector<size_t>* picked) {
    const double m = mean(f, luma, picked);
    return std::sqrt(mean(
        f, [m](const Frame& g, size_t i) { return (luma(g, i) - m) * (luma(g, i) - m); }, picked));
}

// Only channel c rises; the others stay exactly.
Verdict channelUp(const Frame& base, const Frame& value, int c) {
    const char* names[] = {"red", "green", "blue"};
    std::string measured;
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
        const double b = meanChannel(base, k), v = meanChannel(value, k);
        // Means of the whole frame are compared here. The channels that must stay may drift by
        // less than half an 8-bit step, about 0.002.
        ok = ok && (k == c ? v >= b + kMargin : std::fabs(v - b) < 0.5 / 255.0);
        measured += std::string(names[k]) + " " + number(b) + " -> " + number(v) + " ";
    }
    return verdict(ok, std::string(names[c]) + " to rise and the others to stay", measured);
}

// Share of the coloured pixels (chroma 0.1 or more) within 20 deg of a hue, and of all pixels coloured.
std::pair<double, double> hueShare(const Frame& f, double degrees) {
    size_t coloured = 0, near = 0;
    for (size_t i = 0; i < pixels(f); ++i) {
        // Also keeps greys, which have no hue, away from the division in hue().
        if (chroma(f, i) < 0.1) continue;
        ++coloured;
        if (std::fabs(hueDifference(hue(f, i), degrees)) <= 20.0) ++near;
    }
    // The first share is of the coloured pixels and the second of all pixels; callers unpack them
    // in that order. Either divisor being zero gives 0.
    return {coloured == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(coloured),
            static_cast<double>(coloured) / static_cast<double>(std::max<size_t>(pixels(f), 1))};
}

Verdict hueIs(const Frame& base, const Frame& value, double degrees) {
    const auto [share, coloured] = hueShare(value, degrees);
    const auto [baseShare, baseColoured] = hueShare(base, degrees);
    // Comparing with 1.0 is exact, because equal counts divide to exactly 1. The partners' frame
    // must fail the same test, or the hue would prove nothing about the value.
    const bool ok = coloured >= 0.1 && share == 1.0 && !(baseColoured >= 0.1 && baseShare == 1.0);
    return verdict(ok,
                   "every coloured pixel at hue " + number(degrees) + " deg (at least a tenth coloured), which " +
                       "the partners alone do not give",
                   number(100 * share) + "% of " + number(100 * coloured) + "% coloured pixels at it; alone " +
                       number(100 * baseShare) + "% of " + number(100 * baseColoured) + "%");
}

// Every pixel coloured in both (chroma 0.2 or more) turned by `degrees` within 30 deg.
Verdict hueTurned(const Frame& base, const Frame& value, double degrees) {
    size_t coloured = 0, wrong = 0;
    double worst = 0.0;
    for (size_t i = 0; i < pixels(base) && i < pixels(value); ++i) {
        if (chroma(base, i) < 0.2 || chroma(value, i) < 0.2) continue;
        ++coloured;
        // The inner difference is the turn of the pixel, the outer one its distance from the turn
        // wanted. From 350 to 110 is a turn of 120, so with degrees 120 it is off by 0.
        const double off = std::fabs(hueDifference(hueDifference(hue(value, i), hue(base, i)), degrees));
        if (off > 30.0) ++wrong;
        worst = std::max(worst, off);
    }
    // The tenth is tested in whole numbers: of 2304 pixels at least 231 must be coloured.
    return verdict(coloured * 10 >= pixels(base) && wrong == 0,
                   "every coloured pixel's hue turned by " + number(degrees) + " deg within 30 (a tenth coloured)",
                   number(static_cast<double>(coloured)) + " coloured, " + number(static_cast<double>(wrong)) +
                       " off, worst " + number(worst) + " deg off");
}

// Colour edges along the middle row and the middle column.
int edges(const Frame& f) {
    const auto at = [&](uint32_t x, uint32_t y) { return (size_t{y} * f.width + x) * 4; };
    const auto edge = [&](size_t i, size_t j) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(f.rgba[i + c] - f.rgba[j + c]));
        // The threshold keeps the small steps of a smooth gradient from counting, while a hard
        // border between bands counts once. Four distinct bands across the row give 3 edges.
        return most > 48 ? 1 : 0;
    };
    int n = 0;
    for (uint32_t x = 1; x < f.width; ++x) n += edge(at(x - 1, f.height / 2), at(x, f.height / 2));
    for (uint32_t y = 1; y < f.height; ++y) n += edge(at(f.width / 2, y - 1), at(f.width / 2, y));
    return n;
}

Verdict inverted(const Frame& base, const Frame& value) {
    int worst = 0;
    for (size_t i = 0; i < pixels(base); ++i) {
        // Premultiplied colour cannot exceed alpha, so 255 minus the channel is the inverse only
        // where the pixel is opaque.
        if (base.rgba[i * 4 + 3] != 255) continue;
        for (size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(value.rgba[i * 4 + c] - (255 - base.rgba[i * 4 + c])));
    }
    return verdict(worst <= 2, "every opaque pixel 255 minus the partners' frame within 2",
                   "worst off by " + std::to_string(worst));
}

Verdict black(const Frame& value) {
    int most = 0;
    for (size_t i = 0; i < value.rgba.size(); ++i) {
        // Alpha is skipped, so black passes at any opacity.
        if (i % 4 != 3) most = std::max<int>(most, value.rgba[i]);
    }
    return verdict(most == 0, "every pixel black", "brightest channel " + std::to_string(most));
}

std::string shiftText(int shift) {
    return (shift > 0 ? "+" : "") + std::to_string(shift) + " px";
}

// The horizontal (or vertical) whole-pixel move that best carries a onto b;
// positive is right (up).
int bestShift(const Frame& a, const Frame& b, bool vertical) {
    const int along = static_cast<int>(vertical ? a.height : a.width);
    // Going no further than half the size leaves at least half the picture overlapping: 64 columns
    // try -32 to 32 and always compare 32 or more.
    const int reach = along / 2;
    int best = 0;
    double bestCost = 1e30;
    // In a repeating picture several moves fit equally well. With a period of 16 px, a move of 5
    // also fits as -11 and is reported as 5, but a move of 11 is reported as -5. A flat picture
    // gives 0.
    for (int s = -reach; s <= reach; ++s) {
        double cost = 0.0;
        size_t n = 0;
        for (uint32_t y = 0; y < a.height; ++y) {
            for (uint32_t x = 0; x < a.width; ++x) {
                // Pixel x of b is compared with x - s of a: for s = 3, column 10 with column 7,
                // which means the content went right. Rows run bottom-up, so the same sign means
                // up when vertical.
                const int from = (vertical ? static_cast<int>(y) : static_cast<int>(x)) - s;
                if (from < 0 || from >= along) continue;
                const size_t j = vertical ? size_t(from) * a.width + x : size_t{y} * a.width + size_t(from);
                const size_t i = size_t{y} * a.width + x;
                for (size_t c = 0; c < 3; ++c) cost += std::abs(b.rgba[i * 4 + c] - a.rgba[j * 4 + c]);
                ++n;
            }
        }
        // The cost is per compared pixel, otherwise large moves would win just by overlapping
        // less.
        cost /= static_cast<double>(n);
        // Ties go to the smaller move.
        if (cost < bestCost - 1e-9 || (std::fabs(cost - bestCost) <= 1e-9 && std::abs(s) < std::abs(best))) {
            bestCost = cost;
            best = s;
        }
    }
    return best;
}

}  // namespace

Verdict judge(Check check, float degrees, const Frames& base, const Frames& value, const Frames& defaults) {
    const Frame& b = base.last;
    const Frame& v = value.last;
    switch (check) {
        case Check::Changes:
        case Check::OffersLink: {
            // Both ends of the run count, so a value that shows only at the start or only at the
            // end still passes.
            const int d = std::max(largestDifference(base.first, value.first), largestDifference(b, v));
            return verdict(d > kChanged, "some pixel to change by more than " + std::to_string(kChanged),
                           "largest change " + std::to_string(d));
        }
        case Check::Darker: return moves(b, v, meanLuma, -1, "mean luma");
        case Check::Brighter: return moves(b, v, meanLuma, +1, "mean luma");
        case Check::LessSaturated: return moves(b, v, meanChroma, -1, "mean chroma");
        case Check::MoreSaturated: return moves(b, v, meanChroma, +1, "mean chroma");
        case Check::MoreContrast: return moves(b, v, lumaSpread, +1, "the spread of luma");
        case Check::HueTurned: return hueTurned(b, v, degrees);
        case Check::HueIs: return hueIs(b, v, degrees);
        case Check::Warmer: return moves(b, v, redOverBlue, +1, "red over blue");
        case Check::Magenta: return moves(b, v, magentaOverGreen, +1, "red and blue over green");
        case Check::RedUp: return channelUp(b, v, 0);
        case Check::GreenUp: return channelUp(b, v, 1);
        case Check::BlueUp: return channelUp(b, v, 2);
        case Check::Black: return black(v);
        case Check::Inverted: return inverted(b, v);
        case Check::Undone: {
            // The partners alone must be visibly away from the defaults, or returning to them
            // would show nothing.
            const int off = largestDifference(v, defaults.last), alone = largestDifference(b, defaults.last);
            return verdict(off <= kSame && alone > kChanged,
                           "the defaults' frame within " + std::to_string(kSame) + ", the partners alone not",
                           "off by " + std::to_string(off) + ", alone off by " + std::to_string(alone));
        }
        case Check::MovesOverTime:
        case Check::StillOverTime: {
            // Each run is compared with itself, first frame to last, and the two runs must behave
            // in opposite ways. For MovesOverTime, 30 with the partners alone at 0 passes; 30 and
            // 30 fails, as the motion was there already.
            const int moved = largestDifference(value.first, v), alone = largestDifference(base.first, b);
            const bool moves = check == Check::MovesOverTime;
            const bool ok = moves ? moved > kChanged && alone <= kSame : moved <= kSame && alone > kChanged;
            return verdict(ok, std::string(moves ? "motion" : "no motion") + " over time, the partners alone the other",
                           "largest change over time " + std::to_string(moved) + ", alone " + std::to_string(alone));
        }
        case Check::MotionReversed: {
            // Each run's own move is measured, and both must be non-zero with opposite signs; a
            // run that stands still fails.
            const int forward = bestShift(base.first, b, false), backward = bestShift(value.first, v, false);
            return verdict(forward != 0 && backward != 0 && (forward > 0) != (backward > 0),
                           "a sideways move the other way than the partners alone",
                           shiftText(backward) + ", alone " + shiftText(forward));
        }
        case Check::Restarts: {
            // Here the value arrives with the last frame of its run, which must then equal the
            // first frame of the partners' run. That run's own last frame has to differ, or a
            // restart could not be told from standing still.
            const int back = largestDifference(v, base.first), moved = largestDifference(b, base.first);
            return verdict(back <= kSame && moved > kChanged, "the first frame again, where it had moved on",
                           "off the first frame by " + std::to_string(back) + ", alone by " + std::to_string(moved));
        }
        case Check::ShiftsRight:
        case Check::ShiftsUp: {
            const bool up = check == Check::ShiftsUp;
            // Measured between the last frames of the two runs, so it finds an offset caused by
            // the value and not motion within a run.
            const int s = bestShift(b, v, up);
            return verdict(s > 0, std::string("a move ") + (up ? "up" : "right"), shiftText(s));
        }
        case Check::MoreRepeats: {
            const int eb = edges(b), ev = edges(v);
            return verdict(ev > eb, "more colour edges along the middle row and column",
                           std::to_string(eb) + " -> " + std::to_string(ev));
        }
    }
    // Reached only by a value that none of the cases above handles, and reported as a failure.
    return {false, "no such check"};
}

}  // namespace pwtest
