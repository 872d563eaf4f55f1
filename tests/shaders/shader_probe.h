// Test harness for the shared GLSL units: builds common + styles + a probe
// main section (embedded at build time), draws it over an RGBA32F target it
// owns and reads the floats back. Floats are not clamped, so values outside
// 0..1 stay visible. Needs a current GL 4.1 context (pwtest::GlTest).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/gl_object.h"
#include "core/screen_quad.h"

namespace pwtest {

struct Vec2 {
    float x = 0.0f, y = 0.0f;
};
struct Vec3 {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};
struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

// What the probe main section evaluates per pixel (its uProbe values).
enum class Probe : int32_t {
    Style = 0,  // styleColor(vUV)
    StepEase,   // stepEase(arg.x, arg.y)
    PalClamp,   // palClamp(arg.x, arg.y)
    PalMirror,  // palMirror(arg.x, arg.y)
    PalWrap,    // palWrap(arg.x, arg.y)
    PalIndex,   // palIndex(arg.x)
    Dither,     // ditherColor(arg.rgb)
    Col7,       // col7(arg.x)
    Col7s,      // col7s(arg.x, arg.y)
    GapMask,    // gapMask(arg.x, arg.y, arg.z)
};

// Every uniform of the units, neutral by default, with the generic program's
// key fields (style, mode, layout; LED pixels and flat as the CPU decides
// them). The style frame (uSRes) is also the size of the target a style probe draws.
struct UnitUniforms {
    std::array<Vec3, 8> pal{};
    int32_t palN = 1;

    Vec2 sRes{64.0f, 36.0f};
    float t = 0.0f;
    float blurT = 0.0f;
    int32_t blurN = 1;
    int32_t style = 0;
    float scale = 1.0f;
    float angle = 0.0f;
    float soft = 0.0f;
    float count = 1.0f;
    Vec2 center{};
    Vec2 dir{1.0f, 0.0f};
    float ext = 32.0f / 36.0f;
    Vec2 splitDir{1.0f, 0.0f};
    int32_t mode = 0;
    int32_t layout = 0;
    float bands = 1.0f;
    float blend = 0.0f;
    float gap = 0.0f;
    float tail = 0.0f;
    float pixels = 0.0f;
    float stripPos = 0.5f;
    float stripSize = 0.2f;

    float aspect() const { return sRes.x / (sRes.y < 1.0f ? 1.0f : sRes.y); }
    // Sets angle with the direction and half extent the CPU derives from it.
    void aim(float radians);
    // Fills the palette: the colours given, the rest repeating the last one.
    void setPalette(const std::vector<Vec3>& colours);
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<float> rgba;  // rows bottom-up

    Vec3 at(int x, int y) const;
    // uv of a pixel's centre.
    Vec2 uv(int x, int y) const;
};

class ShaderProbe {
public:
    // The generic program, the styles unit's switches reading the key's
    // uniforms; null (and the GL log in error) when it does not build.
    static std::unique_ptr<ShaderProbe> create(std::string& error);
    ~ShaderProbe();
    ShaderProbe(const ShaderProbe&) = delete;
    ShaderProbe& operator=(const ShaderProbe&) = delete;

    // styleColor over the whole style frame (u.sRes pixels).
    Image renderStyle(const UnitUniforms& u);
    // One value per argument (at most 16), each from its own pixel.
    std::vector<Vec3> evaluate(Probe probe, const UnitUniforms& u, const std::vector<Vec4>& args);
    // A function probe over a width x height frame; column x takes args[x % args.size()].
    Image render(Probe probe, const UnitUniforms& u, int width, int height, const std::vector<Vec4>& args);

private:
    explicit ShaderProbe(pw::GlProgram program);
    pw::GlProgram program_;
    uint32_t framebuffer_ = 0;
    uint32_t texture_ = 0;
    int width_ = 0;
    int height_ = 0;
    pw::ScreenQuad quad_;
};

}  // namespace pwtest
