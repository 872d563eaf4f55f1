#include "apps/common/palette_extract.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace pw::render {
namespace {

// About this many pixels are sampled, whatever the picture's size.
constexpr double kSampleTarget = 120000.0;
// Alpha from which a pixel's colour counts: anti-aliased edges on
// transparency are blends with nothing.
constexpr uint8_t kOpaque = 250;
// A pixel further than this (OKLab) from an opaque neighbour sits on an edge:
// the blend of two colours, or JPEG ringing beside one. Noise and gradient
// steps stay well under it.
constexpr float kEdge = 0.06f;
// Below this share of flat pixels the picture is all texture: every pixel counts.
constexpr double kFlatFloor = 0.05;
// The background holds at least this share of the border, counting pixels
// within kBorderSame of one colour (a photo's sky or floor holds less); pixels within kBackground of it are left
// out (wide enough for JPEG noise near black, where OKLab stretches most).
constexpr double kBorderShare = 0.75;
constexpr float kBorderSame = 0.04f;
constexpr float kBackground = 0.1f;
// Overshoot: twice the slots, so that no colour goes without a centre.
constexpr int kSeeds = 2 * kMaxPaletteColours;
// Clusters closer than this are one colour seen through noise or banding
// (a just-noticeable difference is about 0.02).
constexpr float kMerge = 0.05f;
// Clusters this close are one colour when flat pixels fill the way between
// them as densely as round either centre: the steps of a gradient fill.
constexpr float kGradientReach = 0.15f;
constexpr double kValleyRatio = 0.25;
// A cluster with less than this share is edges or specks, not a colour.
constexpr double kMinShare = 0.02;
// A swatch is the medoid of this many of its cluster's most frequent colours.
constexpr size_t kMedoidCandidates = 48;
constexpr int kMaxIterations = 100;
constexpr uint64_t kSeed = 0x5052'4953'4D57'454CULL;

// splitmix64 (Steele, Lea and Flood 2014), as in http://prng.di.unimi.it/splitmix64.c
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1): the top 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    uint64_t state_;
};

// Squared OKLab distance: the inner loops compare distances, never add them.
inline float squared(const OkLab& x, const OkLab& y) {
    const float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

uint32_t keyOf(Rgb8 c) {
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}
Rgb8 colourOf(uint32_t key) {
    return {static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
}

// One distinct colour among the samples, weighted by how many show it.
struct Point {
    uint32_t key;
    OkLab lab;
    double weight;
};

std::vector<Point> pointsOf(std::vector<uint32_t> keys) {
    std::sort(keys.begin(), keys.end());
    std::vector<Point> points;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        points.push_back({keys[i], toOkLab(colourOf(keys[i])), static_cast<double>(j - i)});
        i = j;
    }
    return points;
}

class Picture {
public:
    Picture(const uint8_t* rgba, uint32_t width, uint32_t height) : rgba_(rgba), width_(width), height_(height) {}
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    bool opaque(uint32_t x, uint32_t y) const { return pixel(x, y)[3] >= kOpaque; }
    Rgb8 colour(uint32_t x, uint32_t y) const {
        const uint8_t* p = pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    // Whether the opaque pixel differs from every opaque 4-neighbour by less than kEdge.
    bool flat(uint32_t x, uint32_t y) const {
        const OkLab here = toOkLab(colour(x, y));
        auto near = [&](uint32_t nx, uint32_t ny) {
            return !opaque(nx, ny) || okDistance(here, toOkLab(colour(nx, ny))) < kEdge;
        };
        return (x == 0 || near(x - 1, y)) && (x + 1 == width_ || near(x + 1, y)) && (y == 0 || near(x, y - 1)) &&
               (y + 1 == height_ || near(x, y + 1));
    }

private:
    const uint8_t* pixel(uint32_t x, uint32_t y) const { return rgba_ + (size_t{y} * width_ + x) * 4; }
    const uint8_t* rgba_;
    uint32_t width_, height_;
};

// The colour that holds the border, if one does.
std::optional<OkLab> borderColour(const Picture& picture) {
    const uint32_t w = picture.width(), h = picture.height();
    std::vector<std::pair<uint32_t, uint32_t>> ring;
    for (uint32_t x = 0; x < w; ++x) ring.insert(ring.end(), {{x, 0}, {x, h - 1}});
    for (uint32_t y = 1; y + 1 < h; ++y) ring.insert(ring.end(), {{0, y}, {w - 1, y}});
    constexpr size_t kBorderSamples = 1024;
    const size_t step = std::max<size_t>(1, ring.size() / kBorderSamples);
    std::vector<OkLab> opaque;
    size_t total = 0;
    for (size_t i = 0; i < ring.size(); i += step, ++total) {
        const auto [x, y] = ring[i];
        if (picture.opaque(x, y)) opaque.push_back(toOkLab(picture.colour(x, y)));
    }
    // The border pixel with the most border pixels close to it.
    size_t best = 0, bestCount = 0;
    for (size_t i = 0; i < opaque.size(); ++i) {
        size_t count = 0;
        for (const OkLab& o : opaque) count += okDistance(opaque[i], o) < kBorderSame ? 1 : 0;
        if (count > bestCount) best = i, bestCount = count;
    }
    if (static_cast<double>(bestCount) < kBorderShare * static_cast<double>(total)) return std::nullopt;
    return opaque[best];
}

struct Cluster {
    OkLab centre;
    double weight = 0.0;
};

// Lloyd's iterations from the given centres; empty clusters are dropped.
// assignment[i] is point i's cluster.
std::vector<Cluster> settle(const std::vector<Point>& points, std::vector<OkLab> centres,
                            std::vector<size_t>& assignment) {
    assignment.assign(points.size(), 0);
    std::vector<Cluster> clusters;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        bool moved = iteration == 0;
        for (size_t i = 0; i < points.size(); ++i) {
            size_t nearest = 0;
            float best = std::numeric_limits<float>::max();
            for (size_t c = 0; c < centres.size(); ++c) {
                const float d = squared(points[i].lab, centres[c]);
                if (d < best) best = d, nearest = c;
            }
            moved = moved || nearest != assignment[i];
            assignment[i] = nearest;
        }
        std::vector<double> sums(centres.size() * 4, 0.0);
        for (size_t i = 0; i < points.size(); ++i) {
            double* s = &sums[assignment[i] * 4];
            const double w = points[i].weight;
            s[0] += w * points[i].lab.L, s[1] += w * points[i].lab.a, s[2] += w * points[i].lab.b, s[3] += w;
        }
        clusters.clear();
        std::vector<size_t> renumber(centres.size(), 0);
        for (size_t c = 0; c < centres.size(); ++c) {
            const double* s = &sums[c * 4];
            if (s[3] <= 0.0) continue;
            renumber[c] = clusters.size();
            clusters.push_back(
                {{static_cast<float>(s[0] / s[3]), static_cast<float>(s[1] / s[3]), static_cast<float>(s[2] / s[3])},
                 s[3]});
        }
        for (size_t& a : assignment) a = renumber[a];
        centres.clear();
        for (const Cluster& c : clusters) centres.push_back(c.centre);
        if (!moved) break;
    }
    return clusters;
}

// k-means++: each next centre drawn with probability weight x squared distance.
std::vector<OkLab> seeds(const std::vector<Point>& points, size_t k) {
    SplitMix64 random(kSeed);
    std::vector<double> nearest(points.size(), std::numeric_limits<double>::max());
    std::vector<OkLab> centres;
    auto draw = [&](auto mass) {
        double total = 0.0;
        for (size_t i = 0; i < points.size(); ++i) total += mass(i);
        if (total <= 0.0) return false;
        double at = random.unit() * total;
        size_t chosen = points.size() - 1;
        for (size_t i = 0; i < points.size(); ++i) {
            at -= mass(i);
            if (at < 0.0 && mass(i) > 0.0) {
                chosen = i;
                break;
            }
        }
        centres.push_back(points[chosen].lab);
        for (size_t i = 0; i < points.size(); ++i)
            nearest[i] = std::min(nearest[i], static_cast<double>(squared(points[i].lab, centres.back())));
        return true;
    };
    draw([&](size_t i) { return points[i].weight; });
    while (centres.size() < k && draw([&](size_t i) { return points[i].weight * nearest[i]; })) {
    }
    return centres;
}

// Weighted mean of two clusters' centres.
OkLab merged(const Cluster& x, const Cluster& y) {
    const double w = x.weight + y.weight;
    auto mix = [&](float p, float q) { return static_cast<float>((x.weight * p + y.weight * q) / w); };
    return {mix(x.centre.L, y.centre.L), mix(x.centre.a, y.centre.a), mix(x.centre.b, y.centre.b)};
}

std::vector<OkLab> centresOf(const std::vector<Cluster>& clusters) {
    std::vector<OkLab> out;
    for (const Cluster& c : clusters) out.push_back(c.centre);
    return out;
}

// The two closest clusters.
std::pair<size_t, size_t> closestPair(const std::vector<Cluster>& clusters) {
    std::pair<size_t, size_t> best{0, 1};
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < clusters.size(); ++i) {
        for (size_t j = i + 1; j < clusters.size(); ++j) {
            const float d = okDistance(clusters[i].centre, clusters[j].centre);
            if (d < bestDistance) bestDistance = d, best = {i, j};
        }
    }
    return best;
}

std::vector<OkLab> mergedCentres(const std::vector<Cluster>& clusters, std::pair<size_t, size_t> pair) {
    std::vector<OkLab> centres = centresOf(clusters);
    centres[pair.first] = merged(clusters[pair.first], clusters[pair.second]);
    centres.erase(centres.begin() + static_cast<std::ptrdiff_t>(pair.second));
    return centres;
}

// The weight of the points within radius of a place.
double density(const std::vector<Point>& points, const OkLab& at, float radius) {
    double w = 0.0;
    for (const Point& p : points) w += squared(p.lab, at) < radius * radius ? p.weight : 0.0;
    return w;
}

// Whether the way between two clusters is filled, not a valley: a gradient.
bool continuous(const std::vector<Point>& points, const Cluster& x, const Cluster& y) {
    const float d = okDistance(x.centre, y.centre);
    if (d >= kGradientReach) return false;
    const float radius = d / 6.0f;
    const double ends = std::min(density(points, x.centre, radius), density(points, y.centre, radius));
    for (float t : {0.25f, 0.5f, 0.75f}) {
        const OkLab at{x.centre.L + (y.centre.L - x.centre.L) * t, x.centre.a + (y.centre.a - x.centre.a) * t,
                       x.centre.b + (y.centre.b - x.centre.b) * t};
        if (density(points, at, radius) < kValleyRatio * ends) return false;
    }
    return true;
}

// The closest pair of clusters joined by a gradient, if any.
std::optional<std::pair<size_t, size_t>> continuousPair(const std::vector<Point>& points,
                                                        const std::vector<Cluster>& clusters) {
    std::optional<std::pair<size_t, size_t>> best;
    float bestDistance = kGradientReach;
    for (size_t i = 0; i < clusters.size(); ++i) {
        for (size_t j = i + 1; j < clusters.size(); ++j) {
            const float d = okDistance(clusters[i].centre, clusters[j].centre);
            if (d < bestDistance && continuous(points, clusters[i], clusters[j])) best = {i, j}, bestDistance = d;
        }
    }
    return best;
}

std::vector<Cluster> cluster(const std::vector<Point>& points, std::vector<size_t>& assignment) {
    std::vector<Cluster> clusters = settle(points, seeds(points, kSeeds), assignment);
    double total = 0.0;
    for (const Point& p : points) total += p.weight;
    while (clusters.size() > 1) {
        const std::pair<size_t, size_t> close = closestPair(clusters);
        if (okDistance(clusters[close.first].centre, clusters[close.second].centre) < kMerge) {
            clusters = settle(points, mergedCentres(clusters, close), assignment);
            continue;
        }
        if (const std::optional<std::pair<size_t, size_t>> gradient = continuousPair(points, clusters)) {
            clusters = settle(points, mergedCentres(clusters, *gradient), assignment);
            continue;
        }
        const auto smallest = std::min_element(clusters.begin(), clusters.end(),
                                               [](const Cluster& x, const Cluster& y) { return x.weight < y.weight; });
        if (smallest->weight < kMinShare * total) {
            clusters.erase(smallest);
            clusters = settle(points, centresOf(clusters), assignment);
            continue;
        }
        break;
    }
    return clusters;
}

// The colour of the cluster that is closest, weight for weight, to all of it.
uint32_t medoid(const std::vector<Point>& points, const std::vector<size_t>& assignment, size_t c) {
    std::vector<size_t> members;
    for (size_t i = 0; i < points.size(); ++i) {
        if (assignment[i] == c) members.push_back(i);
    }
    std::vector<size_t> candidates = members;
    const size_t n = std::min(kMedoidCandidates, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(n), candidates.end(),
                      [&](size_t x, size_t y) {
                          return points[x].weight != points[y].weight ? points[x].weight > points[y].weight : x < y;
                      });
    candidates.resize(n);
    size_t best = candidates.front();
    double bestCost = std::numeric_limits<double>::max();
    for (size_t k : candidates) {
        double cost = 0.0;
        for (size_t m : members) cost += points[m].weight * okDistance(points[k].lab, points[m].lab);
        if (cost < bestCost) bestCost = cost, best = k;
    }
    return points[best].key;
}

}  // namespace

std::vector<Swatch> extractPalette(const uint8_t* rgba, uint32_t width, uint32_t height,
                                   const PaletteOptions& options) {
    if (width == 0 || height == 0) return {};
    const Picture picture(rgba, width, height);
    const uint32_t step = std::max<uint32_t>(
        1, static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(width) * height / kSampleTarget))));
    const std::optional<OkLab> background = options.keepBackground ? std::nullopt : borderColour(picture);

    std::vector<uint32_t> flat, all, behind;
    for (uint32_t y = step / 2; y < height; y += step) {
        for (uint32_t x = step / 2; x < width; x += step) {
            if (!picture.opaque(x, y)) continue;
            const Rgb8 c = picture.colour(x, y);
            if (background && okDistance(toOkLab(c), *background) < kBackground) {
                behind.push_back(keyOf(c));
                continue;
            }
            all.push_back(keyOf(c));
            if (picture.flat(x, y)) flat.push_back(keyOf(c));
        }
    }
    // A picture of nothing but its background has that one colour.
    if (all.empty()) all = flat = behind;
    if (all.empty()) return {};
    if (static_cast<double>(flat.size()) < kFlatFloor * static_cast<double>(all.size())) flat = all;

    const std::vector<Point> points = pointsOf(flat);
    const size_t limit = options.count > 0 ? static_cast<size_t>(std::min(options.count, kMaxPaletteColours))
                                           : static_cast<size_t>(kMaxPaletteColours);
    std::vector<size_t> assignment;
    const std::vector<Cluster> clusters = cluster(points, assignment);
    std::vector<Swatch> swatches;
    std::vector<OkLab> labs;
    for (size_t c = 0; c < clusters.size(); ++c) {
        const Rgb8 colour = colourOf(medoid(points, assignment, c));
        swatches.push_back({colour, 0.0});
        labs.push_back(toOkLab(colour));
    }
    // Shares over every foreground pixel sampled, edges too: each to its nearest swatch.
    const std::vector<Point> everything = pointsOf(all);
    double total = 0.0;
    for (const Point& p : everything) {
        size_t nearest = 0;
        for (size_t s = 1; s < labs.size(); ++s) {
            if (squared(p.lab, labs[s]) < squared(p.lab, labs[nearest])) nearest = s;
        }
        swatches[nearest].share += p.weight;
        total += p.weight;
    }
    for (Swatch& s : swatches) s.share /= total;
    std::stable_sort(swatches.begin(), swatches.end(), [](const Swatch& x, const Swatch& y) {
        return x.share != y.share ? x.share > y.share : keyOf(x.colour) < keyOf(y.colour);
    });
    // The most covered, each keeping its own share: the colours left out are no one's.
    swatches.resize(std::min(swatches.size(), limit));
    return swatches;
}

}  // namespace pw::render
