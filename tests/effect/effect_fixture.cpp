/*
 * Drives the effect through the test host and checks its pixels against colours worked out in
 * double precision. SetUp loads the module, effect makes an instance and applies its settings,
 * render uploads a Picture, processes one frame and returns the target's bytes, and expectPixels
 * compares them with an expectation. Pictures hold colour multiplied by alpha, while expectations
 * take and return straight colour. The uniform readers query the values a program holds at that
 * moment, so what a frame uploaded is read after render.
 */
#include "tests/effect/effect_fixture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace pwtest {

Colour operator+(const Colour& a, const Colour& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Colour operator-(const Colour& a, const Colour& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
Colour operator*(const Colour& a, const Colour& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
Colour operator*(const Colour& a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
Colour mix(const Colour& a, const Colour& b, double t) {
    return a + (b - a) * t;
}

Colour clamp01(const Colour& c) {
    return {std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0)};
}

double luma(const Colour& c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

Colour grey(double level) {
    return {level, level, level};
}

Colour hsv(double hue, double saturation, double value) {
    const double h = (hue - std::floor(hue)) * 6.0;
    const auto channel = [&](double n) {
        // k places each channel on the six-part hue circle. At hue 0 red has k = 5 and stays at
        // value, while green with 3 and blue with 1 lose the full value * saturation.
        const double k = std::fmod(n + h, 6.0);
        return value - value * saturation * std::clamp(std::min(k, 4.0 - k), 0.0, 1.0);
    };
    return {channel(5.0), channel(3.0), channel(1.0)};
}

Colour Pixel::straight() const {
    // At alpha 0 no colour can be recovered and the division has no result. Otherwise bytes 64,
    // 32, 16 at alpha 128 give 0.5, 0.25, 0.125.
    if (a == 0) return {};
    return {static_cast<double>(r) / a, static_cast<double>(g) / a, static_cast<double>(b) / a};
}

Picture swatchCard(uint32_t width, uint32_t height) {
    static const Pixel kSwatches[] = {
        {0, 0, 0, 255},       {255, 255, 255, 255}, {63, 63, 63, 255},    {64, 64, 64, 255},    {127, 127, 127, 255},
        {128, 128, 128, 255}, {191, 191, 191, 255}, {192, 192, 192, 255}, {153, 153, 153, 255}, {204, 204, 204, 255},
        {255, 0, 0, 255},     {0, 255, 0, 255},     {0, 0, 255, 255},     {200, 120, 40, 255},  {30, 90, 160, 255},
        {250, 240, 10, 255},  {128, 128, 128, 128}, {64, 64, 64, 128},    {64, 32, 16, 128},    {10, 60, 30, 64},
        {200, 100, 50, 100},  {40, 20, 10, 0},      {0, 0, 0, 0},
    };
    constexpr size_t kCount = sizeof kSwatches / sizeof kSwatches[0];
    Picture p{width, height, {}};
    p.pixels.reserve(size_t{width} * height);
    // i / width moves each row on by one swatch; at a width of 46, twice the 23 swatches, the rows
    // would otherwise all be alike.
    for (size_t i = 0; i < size_t{width} * height; ++i) p.pixels.push_back(kSwatches[(i + i / width) % kCount]);
    return p;
}

Picture uniformPicture(uint32_t width, uint32_t height, Pixel pixel) {
    return {width, height, std::vector<Pixel>(size_t{width} * height, pixel)};
}

bool hasActiveUniform(uint32_t program, const char* name) {
    return glGetUniformLocation(program, name) >= 0;
}

float uniformFloat(uint32_t program, const char* name) {
    // An absent uniform has location -1: the query then records a GL error and writes nothing, so
    // -1 comes back.
    float v = -1.0f;
    glGetUniformfv(program, glGetUniformLocation(program, name), &v);
    return v;
}

int32_t uniformInt(uint32_t program, const char* name) {
    GLint v = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &v);
    return v;
}

float uniformHueAngle(uint32_t program) {
    float m[9] = {};  // column by column
    glGetUniformfv(program, glGetUniformLocation(program, "uHueM"), m);
    // The rotation about the grey axis: diagonal (1 + 2 cos) / 3, row 0 (t - k, t + k) off it with k = sin / sqrt 3.
    const double co = (3.0 * m[0] - 1.0) / 2.0;
    // In column order m[6] is t + k and m[3] is t - k, so half their difference is k.
    const double si = (static_cast<double>(m[6]) - m[3]) / 2.0 * std::sqrt(3.0);
    const double a = std::atan2(si, co);
    // atan2 gives -pi to pi, and a quarter turn back becomes 4.712. A program without uHueM leaves
    // m at zero, which yields pi.
    return static_cast<float>(a < 0.0 ? a + 2.0 * 3.14159265358979 : a);
}

// The lowest matching name wins. Zero, which names no program, means none was found below 512.
uint32_t findGenericEffectProgram() {
    // Program names are small integers; only the effect's programs sample an input.
    for (GLuint name = 1; name < 512; ++name)
        if (glIsProgram(name) == GL_TRUE && hasActiveUniform(name, "InputTexture") && hasActiveUniform(name, "uStages"))
            return name;
    return 0;
}

void EffectTest::SetUp() {
    GlTest::SetUp();
    effectModule = load(effectModulePath());
    ASSERT_TRUE(effectModule);
}

// Settings go in by list order; a refused one is reported and the rest are still applied.
void EffectTest::apply(pw::host::Instance& instance, const Settings& settings) {
    for (const Setting& s : settings) {
        const uint32_t code = std::holds_alternative<float>(s.value)
                                  ? instance.setFloatNamed(s.name, std::get<float>(s.value))
                                  : instance.setOptionNamed(s.name, std::get<const char*>(s.value));
        EXPECT_EQ(code, ffgl::kSuccess) << s.name << ": " << instance.lastError();
    }
}

std::unique_ptr<pw::host::Instance> EffectTest::effect(const Settings& settings, uint32_t width, uint32_t height) {
    auto instance = instantiate(effectModule, width, height);
    if (instance) apply(*instance, settings);
    return instance;
}

std::vector<uint8_t> EffectTest::render(pw::host::Instance& instance, const Picture& picture, double time,
                                        uint32_t allocationWidth, uint32_t allocationHeight) {
    std::vector<uint8_t> bytes;
    bytes.reserve(picture.pixels.size() * 4);
    for (const Pixel& p : picture.pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    // Nearest filtering keeps neighbouring swatches from mixing, as the comparison is made pixel
    // by pixel.
    auto input = pw::host::InputTexture::create(picture.width, picture.height, bytes.data(), allocationWidth,
                                                allocationHeight, {255, 0, 255, 255}, pw::host::TextureFilter::Nearest);
    auto target = pw::host::RenderTarget::create(picture.width, picture.height);
    if (!input || !target) {
        ADD_FAILURE() << "host resources: " << (input ? target.error() : input.error());
        return {};
    }
    target->clear(0.5f, 0.25f, 0.75f, 1.0f);  // nothing may show through
    // A negative time leaves the instance's time as it was.
    if (time >= 0.0) {
        EXPECT_EQ(instance.setTime(time), ffgl::kSuccess);
    }
    EXPECT_EQ(instance.processFrame(*target, {&input->desc()}), ffgl::kSuccess);
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    EXPECT_TRUE(instance.glStateViolations().empty()) << instance.glStateViolations().front();
    return target->readRgba8();
}

void EffectTest::expectPixels(const std::vector<uint8_t>& output, const Picture& picture, const Expectation& expected,
                              double tolerance, const std::string& what) {
    // A mismatch must end the function here, since the loop indexes output by the picture's size.
    ASSERT_EQ(output.size(), picture.pixels.size() * 4) << what;
    int failures = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            const Pixel& in = picture.at(x, y);
            const uint8_t* out = &output[(size_t{y} * picture.width + x) * 4];
            // The clamped straight colour times the alpha byte is on the scale of the output
            // bytes: 0.5 at alpha 128 expects 64.
            const Colour want = clamp01(expected(in.straight(), x, y)) * static_cast<double>(in.a);
            const double got[3] = {double(out[0]), double(out[1]), double(out[2])};
            const double exp[3] = {want.r, want.g, want.b};
            // Alpha has to match exactly; the tolerance, in byte steps, covers colour only.
            bool ok = out[3] == in.a;
            for (int c = 0; c < 3; ++c) ok = ok && std::fabs(got[c] - exp[c]) <= tolerance;
            // The short-circuit counts bad pixels only; the first three are described and the
            // total is checked at the end.
            if (!ok && ++failures <= 3) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") input (" << int(in.r) << ", " << int(in.g)
                              << ", " << int(in.b) << ", " << int(in.a) << ") gave (" << int(out[0]) << ", "
                              << int(out[1]) << ", " << int(out[2]) << ", " << int(out[3]) << "), expected (" << exp[0]
                              << ", " << exp[1] << ", " << exp[2] << ", " << int(in.a) << ")";
            }
        }
    }
    EXPECT_EQ(failures, 0) << what << ": pixels off";
}

}  // namespace pwtest
