/*
 * Draws a full-screen quad with the probe shader into a float texture and reads the pixels back,
 * so that tests can compare GPU results with plain numbers. create builds the program once, with
 * the style choices left as uniforms. renderStyle and evaluate both go through render, which
 * resizes the target if needed, uploads the uniforms, draws and reads back. The upload also runs
 * the CPU's style planner, so the shader gets the same flat decision as a real frame.
 * Construction, rendering and destruction all need the GL context to be current.
 */
#include "tests/shaders/shader_probe.h"

#include <GL/glew.h>

#include <cmath>
#include <utility>

#include "core/shader_program.h"
#include "core/shader_variant.h"
#include "ffgl/module.h"
#include "styles/style_clock.h"
#include "styles/style_program.h"
#include "styles/style_uniforms.h"
#include "tests/shaders/probe_fragment.h"

namespace pwtest {

namespace {

// Shared by the whole file because the log hook is a plain function pointer that can't carry a
// target string. Two builds must not run at the same time.
std::string lastLog;

void FFGL_CALL keepLog(const char* message) {
    lastLog += message;
}

GLint location(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

// What the CPU's plan decides of a frame with these values: whether it is
// flat, and its flat colour. Style numbers past the list are left to the shader.
pw::StylePlan plan(const UnitUniforms& u) {
    pw::StyleSnapshot s = pw::initialStyleSnapshot();
    s.style = u.style;
    s.mode = u.mode;
    s.layout = u.layout;
    s.colourCount = u.palN;
    s.phase = u.t;
    s.phaseStep = 0.0f;
    s.softness = u.soft;
    s.gap = u.gap;
    s.tail = u.tail;
    s.pixels = u.pixels;
    s.brightness = s.saturation = 1.0f;
    s.hueShift = 0.0f;
    s.width = u.sRes.x;
    s.height = u.sRes.y;
    for (size_t i = 0; i < u.pal.size(); ++i) {
        s.palette[i][0] = u.pal[i].r;
        s.palette[i][1] = u.pal[i].g;
        s.palette[i][2] = u.pal[i].b;
    }
    pw::StylePlan p = pw::planStyle(s);
    // Has to follow planStyle, as it overwrites the key chosen there. With Flat off, the flat
    // colour computed for an unknown style number is not used.
    if (u.style < 0 || u.style >= pw::enumCount<pw::Style>()) p.key.set(pw::StyleKey::Flat, pw::Flat::Off);
    return p;
}

// Every uniform of the units, located through the same lists the shaders declare them from.
void upload(GLuint p, const UnitUniforms& u) {
    const pw::StyleUniforms s = pw::lookupStyleUniforms(p);
    const pw::StylePlan frame = plan(u);
    glUniform1i(location(p, "uFlat"), static_cast<GLint>(frame.key.get(pw::StyleKey::Flat)));
    glUniform3f(s.uFlatColor, frame.values.flat[0], frame.values.flat[1], frame.values.flat[2]);
    glUniform3f(s.uWhite, 1.0f, 1.0f, 1.0f);
    // The threshold is the one the tests use for LED cells: below 1 there are none.
    glUniform1i(location(p, "uLed"), u.pixels >= 1.0f ? 1 : 0);
    // Reads all eight colours through the first float, which relies on Vec3 being three packed
    // floats. Entries past palN are sent as well.
    glUniform3fv(s.uPal, 8, &u.pal[0].r);
    glUniform1i(s.uPalN, u.palN);
    glUniform2f(s.uSRes, u.sRes.x, u.sRes.y);
    glUniform1f(s.uT, u.t);
    glUniform1f(s.uBlurT, u.blurT);
    glUniform1i(location(p, "uBlurN"), u.blurN);
    glUniform1i(location(p, "uStyle"), u.style);
    glUniform1f(s.uScale, u.scale);
    glUniform1f(s.uAngle, u.angle);
    glUniform1f(s.uSoft, u.soft);
    glUniform1f(s.uCount, u.count);
    glUniform2f(s.uCenter, u.center.x, u.center.y);
    glUniform2f(s.uDir, u.dir.x, u.dir.y);
    glUniform1f(s.uExt, u.ext);
    glUniform2f(s.uSplitDir, u.splitDir.x, u.splitDir.y);
    glUniform1i(location(p, "uMode"), u.mode);
    glUniform1i(location(p, "uLayout"), u.layout);
    glUniform1f(s.uBands, u.bands);
    glUniform1f(s.uBlend, u.blend);
    glUniform1f(s.uGap, u.gap);
    glUniform1f(s.uTail, u.tail);
    glUniform1f(s.uPixels, u.pixels);
    glUniform1f(s.uStripPos, u.stripPos);
    glUniform1f(s.uStripSize, u.stripSize);
}

}  // namespace

void UnitUniforms::aim(float radians) {
    angle = radians;
    dir = {std::cos(radians), std::sin(radians)};
    // Half the frame's projection onto dir, in frame heights: 64 x 36 at angle 0 gives 0.5 * 1.778
    // = 0.889. It depends on sRes, so call aim again after changing the frame size.
    ext = 0.5f * (std::fabs(dir.x) * aspect() + std::fabs(dir.y));
}

void UnitUniforms::setPalette(const std::vector<Vec3>& colours) {
    // colours must not be empty, as the last entry fills the remaining slots. With three colours,
    // slots 2 to 7 hold the third.
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = colours[i < colours.size() ? i : colours.size() - 1];
    palN = static_cast<int32_t>(colours.size());
}

Vec3 Image::at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

Vec2 Image::uv(int x, int y) const {
    return {(static_cast<float>(x) + 0.5f) / static_cast<float>(width),
            (static_cast<float>(y) + 0.5f) / static_cast<float>(height)};
}

std::unique_ptr<ShaderProbe> ShaderProbe::create(std::string& error) {
    const std::string preamble = pw::ProgramKey<pw::StyleKey>::preamble(pw::kGenericProgramKey);
    const std::string text = pw::variantSource(kProbeFragmentGlsl, preamble.c_str());
    lastLog.clear();
    // The hook is installed only for the build and removed before the text is copied, so later GL
    // messages don't end up in lastLog. error is overwritten on success too.
    ffgl::setHostLog(keepLog);
    pw::GlProgram program = pw::buildProgram(pw::kVertexShader, text.c_str());
    ffgl::setHostLog(nullptr);
    error = lastLog;
    if (!program) return nullptr;
    // The constructor is private, so std::make_unique can't be used here.
    return std::unique_ptr<ShaderProbe>(new ShaderProbe(std::move(program)));
}

ShaderProbe::ShaderProbe(pw::GlProgram program) : program_(std::move(program)) {
    pw::initScreenQuad(quad_);
}

ShaderProbe::~ShaderProbe() {
    pw::releaseScreenQuad(quad_);
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    program_.reset();
}

Image ShaderProbe::renderStyle(const UnitUniforms& u) {
    return render(Probe::Style, u, static_cast<int>(u.sRes.x), static_cast<int>(u.sRes.y), {});
}

std::vector<Vec3> ShaderProbe::evaluate(Probe probe, const UnitUniforms& u, const std::vector<Vec4>& args) {
    // Each argument gets its own column in an image one pixel high, so pixel x holds the result
    // for args[x].
    const Image image = render(probe, u, static_cast<int>(args.size()), 1, args);
    std::vector<Vec3> values;
    for (int x = 0; x < image.width; ++x) values.push_back(image.at(x, 0));
    return values;
}

Image ShaderProbe::render(Probe probe, const UnitUniforms& u, int width, int height, const std::vector<Vec4>& args) {
    // Storage is allocated again only when the size changes; the texture and framebuffer names are
    // created once and reused.
    if (width != width_ || height != height_) {
        if (texture_ == 0) glGenTextures(1, &texture_);
        if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
    glClearColor(-1.0f, -1.0f, -1.0f, -1.0f);  // a pixel the draw missed stands out
    glClear(GL_COLOR_BUFFER_BIT);

    const GLuint program = program_.get();
    glUseProgram(program);
    upload(program, u);
    glUniform1i(location(program, "uProbe"), static_cast<GLint>(probe));
    glUniform1i(location(program, "uArgN"), static_cast<GLint>(args.size()));
    // The guard is needed because args[0] doesn't exist in an empty vector, which is what a style
    // probe passes.
    if (!args.empty()) glUniform4fv(location(program, "uArg"), static_cast<GLsizei>(args.size()), &args[0].x);
    pw::drawScreenQuad(quad_);
    glUseProgram(0);

    Image image{width, height, std::vector<float>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)};
    // A pixel takes 16 bytes, so rows have no padding under any GL pack alignment and fit the
    // tightly sized vector.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

}  // namespace pwtest
