// A palette from a picture, as a designer picks one: the few colours that
// cover it, each a colour really in the picture, most covered first.
//
// The pixels are sampled on a grid (a large picture is not read whole);
// pixels that are not opaque, and anti-aliased or ringing edge pixels (far
// from an opaque neighbour), are left out of the clustering; so is the
// background, the colour that holds three quarters of the picture's border.
// The rest are clustered in OKLab by weighted k-means: k-means++ seeding with
// twice as many centres as slots; then centres closer than a few
// just-noticeable steps are merged (noise, JPEG ringing), and so are centres
// with flat pixels all the way between them (a gradient's steps); clusters
// too small to be a colour are folded into their neighbours; the most
// covered are kept, up to the count. Each swatch is its cluster's weighted
// medoid among its most frequent colours, so never an average of blends.
//
// References: Arthur and Vassilvitskii, "k-means++: the advantages of careful
// seeding" (SODA 2007); Kaufman and Rousseeuw, "Finding groups in data"
// (1990), for the medoid; splitmix64 by Steele, Lea and Flood, "Fast
// splittable pseudorandom number generators" (OOPSLA 2014).
//
// Deterministic: a fixed seed, an explicit generator and sums in a fixed
// order, so one picture gives one palette on every machine. No I/O, no GL,
// no shared state: safe from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "apps/common/oklab.h"

namespace pw::render {

// The colour slots a palette fills.
constexpr int kMaxPaletteColours = 8;

struct Swatch {
    Rgb8 colour;
    double share = 0.0;  // of the picture's opaque pixels left after the background, 0..1
};

struct PaletteOptions {
    int count = 0;                // at most this many (1..8); 0: as many as the picture has, up to 8
    bool keepBackground = false;  // count the border's colour as one of the picture's
};

// rgba: width * height pixels of 4 bytes, straight alpha. Empty when no pixel
// is opaque.
std::vector<Swatch> extractPalette(const uint8_t* rgba, uint32_t width, uint32_t height, const PaletteOptions& options);

}  // namespace pw::render
