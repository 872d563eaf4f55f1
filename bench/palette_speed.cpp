// pw-bench-palette: a palette taken from a 4000x4000 picture (Google
// Benchmark), the picture already decoded: the photo-like scene with noise
// (every pixel a colour of its own, the most work) and the logo through JPEG;
// decoding that JPEG is a row of its own. Google Benchmark's report goes to
// stderr; the table rows (median of the repetitions, wall time) to stdout.
#include <benchmark/benchmark.h>

#include <iostream>

#include "apps/common/image.h"
#include "apps/common/palette_extract.h"
#include "bench/bench_support.h"
#include "bench/repeated_runs.h"
#include "tests/support/brand_pictures.h"

namespace {

using namespace pwbench;

constexpr uint32_t kSide = 4000;
// What a person waits for without noticing a pause.
constexpr double kTargetMs = 1000.0;

struct Pictures {
    std::vector<uint8_t> photo, logo, logoJpeg;
};

const Pictures& pictures() {
    static const Pictures p = [] {
        std::cerr << "making the 4000x4000 pictures ...\n";
        Pictures out;
        out.photo = pw::render::straightRgba(pwtest::photoLike(kSide, kSide).image);
        const pwtest::BrandPicture logo = pwtest::jpegLogo(kSide, kSide);
        out.logo = pw::render::straightRgba(logo.image);
        out.logoJpeg = logo.file;
        return out;
    }();
    return p;
}

void extract(benchmark::State& state, const std::vector<uint8_t>& rgba) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(pw::render::extractPalette(rgba.data(), kSide, kSide, {}));
    }
}

void photoCase(benchmark::State& state) {
    extract(state, pictures().photo);
}
void logoCase(benchmark::State& state) {
    extract(state, pictures().logo);
}
void decodeCase(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pwtest::decoded(pictures().logoJpeg));
}

BENCHMARK(photoCase)->Name("palette of a 4000x4000 photo with noise")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(logoCase)->Name("palette of a 4000x4000 JPEG logo")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decodeCase)->Name("decoding that 4000x4000 JPEG")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const RepeatedRuns runs = runRepeated(argc, argv);
    for (const std::string& name : runs.order) {
        const RepeatedRun& r = runs.byName.at(name);
        const bool decode = name.rfind("decoding", 0) == 0;
        printRow({"CPU " + name, fixed(r.median, 1) + " ms", "sd " + fixed(r.stddev, 1) + " ms (5 reps)", "-",
                  decode ? "report" : "< 1000 ms", decode ? "-" : (r.median < kTargetMs ? "ok" : "MISSED")});
    }
    return 0;
}
