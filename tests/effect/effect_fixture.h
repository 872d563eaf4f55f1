// The effect as a host runs it: an input picture of chosen premultiplied
// pixels, frames driven through the headless host, the output read back and
// compared pixel by pixel with colours worked out here from the definitions.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/instance.h"
#include "host/render_target.h"
#include "tests/support/gl_test.h"

namespace pwtest {

// Straight colour, 0..1 where it is valid.
struct Colour {
    double r = 0.0, g = 0.0, b = 0.0;
};

Colour operator+(const Colour& a, const Colour& b);
Colour operator-(const Colour& a, const Colour& b);
Colour operator*(const Colour& a, const Colour& b);
Colour operator*(const Colour& a, double k);
Colour mix(const Colour& a, const Colour& b, double t);
Colour clamp01(const Colour& c);
// Rec. 709 luma, the weights the shaders use.
double luma(const Colour& c);
Colour grey(double level);
// A host colour parameter's value as RGB (hue 0..1, saturation, brightness).
Colour hsv(double hue, double saturation, double value);

// One input pixel, premultiplied as the host's textures are.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    // Its straight colour: bytes over alpha, black at alpha 0.
    Colour straight() const;
};

// A picture of w x h pixels, rows bottom-up.
struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<Pixel> pixels;
    const Pixel& at(uint32_t x, uint32_t y) const { return pixels[y * width + x]; }
};

// Swatches repeated over a picture: greys on both sides of the Posterize band
// edges and the Darken knee, primaries, mixed colours, half alpha, bytes above
// alpha (straight colour over 1) and alpha 0 with and without colour.
Picture swatchCard(uint32_t width, uint32_t height);
Picture uniformPicture(uint32_t width, uint32_t height, Pixel pixel);

// A parameter value by name: a float, or the label of an option.
struct Setting {
    std::string name;
    std::variant<float, const char*> value;
};
using Settings = std::vector<Setting>;

// What a pixel should show, as straight colour before the final clamp, from
// the input's straight colour and the pixel's place.
using Expectation = std::function<Colour(const Colour& straight, uint32_t x, uint32_t y)>;

// The effect's generic program on the current context (the one program that
// reads its key from uniforms), 0 without one.
uint32_t findGenericEffectProgram();
bool hasActiveUniform(uint32_t program, const char* name);
float uniformFloat(uint32_t program, const char* name);
int32_t uniformInt(uint32_t program, const char* name);
// The hue angle, in radians 0..2 pi, of the rotation the program's uHueM holds.
float uniformHueAngle(uint32_t program);

class EffectTest : public GlTest {
protected:
    void SetUp() override;

    // A new effect instance on a picture-sized viewport with the settings applied.
    std::unique_ptr<pw::host::Instance> effect(const Settings& settings, uint32_t width = 64, uint32_t height = 36);
    static void apply(pw::host::Instance& instance, const Settings& settings);

    // One frame over the picture (nearest filtering; padded when the
    // allocation is larger); the output has the picture's size. `time` is
    // sent as the host time when not negative.
    std::vector<uint8_t> render(pw::host::Instance& instance, const Picture& picture, double time = -1.0,
                                uint32_t allocationWidth = 0, uint32_t allocationHeight = 0);

    // Every output pixel within `tolerance` (8-bit steps) of the expectation,
    // clamped to 0..1 and premultiplied by the input alpha; alpha exact.
    static void expectPixels(const std::vector<uint8_t>& output, const Picture& picture, const Expectation& expected,
                             double tolerance, const std::string& what);

    std::shared_ptr<pw::host::Module> effectModule;
};

}  // namespace pwtest
