// The host library's own GL plumbing, without any plug-in module: the EGL
// context, render targets, padded input textures, the GL state check and the
// host log.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/gl_context.h"
#include "host/gl_state.h"
#include "host/log.h"
#include "host/render_target.h"

namespace {

using namespace pw::host;

// Returns null after recording a failure. It uses EXPECT because gtest's ASSERT macros return
// without a value and so cannot be used in a function that returns one.
std::unique_ptr<GlContext> makeContext() {
    Result<std::unique_ptr<GlContext>> c = GlContext::create();
    EXPECT_TRUE(c.ok()) << c.error();
    if (!c) return nullptr;
    return std::move(c).value();
}

// Gives each test a fresh current context, and fails a test that does not put the GL state back.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = makeContext();
        ASSERT_NE(context_, nullptr);
        ASSERT_TRUE(context_->makeCurrent()) << GlContext::eglErrorText();
    }
    void TearDown() override {
        // The context is null if SetUp could not create it. TearDown still runs then, and there
        // would be no GL state to query.
        if (context_) {
            EXPECT_EQ(checkGlState({}), "") << "the test left GL state dirty";
        }
        GlContext::doneCurrent();
    }
    std::unique_ptr<GlContext> context_;
};

// Builds the smallest program that links, for the test that needs one in use. The caller owns the
// result and must delete it.
GLuint compileTrivialProgram() {
    const char* vs = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fs = "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    GLuint v = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(v, 1, &vs, nullptr);
    glCompileShader(v);
    GLuint f = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(f, 1, &fs, nullptr);
    glCompileShader(f);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it. Both go away together with the program, so the
    // caller has one object to clean up.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    return p;
}

TEST(GlContextTest, CreatesAnOpenGl41CoreContext) {
    std::unique_ptr<GlContext> c = makeContext();
    ASSERT_NE(c, nullptr);
    // No context was current before, so anything current here would have been set by create().
    EXPECT_FALSE(c->isCurrent()) << "create() leaves the calling thread's current context alone";
    ASSERT_TRUE(c->makeCurrent());
    EXPECT_TRUE(c->isCurrent());
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Turns the version into one number for the comparison: 4.1 gives 41 and 4.6 gives 46, so
    // newer versions pass as well.
    EXPECT_GE(major * 10 + minor, 41) << c->versionString();
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_TRUE(c->isCoreProfile());
    EXPECT_FALSE(c->versionString().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(checkGlState({}), "") << "a fresh context is in the promised state";
    EXPECT_TRUE(GlContext::doneCurrent());
    EXPECT_FALSE(GlContext::hasCurrent());
}

TEST(GlContextTest, TwoContextsAreCurrentInTurnAndShareNothing) {
    std::unique_ptr<GlContext> a = makeContext();
    std::unique_ptr<GlContext> b = makeContext();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->handle(), b->handle());

    ASSERT_TRUE(a->makeCurrent());
    GLuint texA = 0;
    glGenTextures(1, &texA);
    glBindTexture(GL_TEXTURE_2D, texA);  // a name becomes a texture object on first bind
    // Unbinding does not delete the texture. Its name stays valid in this context, as the next
    // check shows.
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(glIsTexture(texA));
    EXPECT_EQ(GlContext::currentHandle(), a->handle());

    ASSERT_TRUE(b->makeCurrent());
    EXPECT_EQ(GlContext::currentHandle(), b->handle());
    EXPECT_FALSE(a->isCurrent());
    // This has to come before b creates anything. Names are counted per context, so b's first
    // texture could get the same number as texA and make the answer true.
    EXPECT_FALSE(glIsTexture(texA)) << "contexts share no objects";
    Result<RenderTarget> target = RenderTarget::create(4, 4);
    ASSERT_TRUE(target.ok()) << target.error();
    target->clear(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(target->readPixel(1, 1).r, 255);
    target = RenderTarget();  // delete on b while b is current

    // The texture survived the switch, and it must be deleted here because its name means nothing
    // in b.
    ASSERT_TRUE(a->makeCurrent());
    EXPECT_TRUE(glIsTexture(texA));
    glDeleteTextures(1, &texA);
    EXPECT_TRUE(GlContext::doneCurrent());
}

// The main thread never makes the context current, so the worker is free to take it; a context can
// be current on only one thread at a time.
TEST(GlContextTest, ContextsWorkOnOtherThreads) {
    std::unique_ptr<GlContext> a = makeContext();
    ASSERT_NE(a, nullptr);
    std::vector<uint8_t> seen;
    std::thread t([&] {
        // The worker reports nothing itself. On any failure the vector stays empty, and the size
        // check on the main thread catches it.
        if (!a->makeCurrent()) return;
        Result<RenderTarget> target = RenderTarget::create(2, 2);
        if (target) {
            target->clear(0.0f, 1.0f, 0.0f, 1.0f);
            seen = target->readRgba8();
        }
        // The target's GL objects can be deleted only while the context is current, so this comes
        // before doneCurrent().
        target = RenderTarget();
        GlContext::doneCurrent();
    });
    // After the join the main thread can read the vector without a race, and the context is no
    // longer held by the worker.
    t.join();
    // 2 x 2 pixels with 4 bytes each make 16. Byte 1 is the green channel of the first pixel.
    ASSERT_EQ(seen.size(), 16u);
    EXPECT_EQ(seen[1], 255);
}

TEST(GlContextTest, ScopedCurrentSwitchesAndRestores) {
    std::unique_ptr<GlContext> a = makeContext();
    std::unique_ptr<GlContext> b = makeContext();
    ASSERT_TRUE(a->makeCurrent());
    {
        // The switch lasts until the end of this block. The destructor then makes a current again,
        // which the check after the block confirms.
        ScopedCurrent scope(b->handle());
        EXPECT_TRUE(scope.ok());
        EXPECT_TRUE(b->isCurrent());
    }
    EXPECT_TRUE(a->isCurrent());
    GlContext::doneCurrent();
}

TEST_F(GlTest, RenderTargetClearsToAColourAndReadsBackExactly) {
    Result<RenderTarget> target = RenderTarget::create(7, 5);
    ASSERT_TRUE(target.ok()) << target.error();
    EXPECT_EQ(target->width(), 7u);
    EXPECT_EQ(target->height(), 5u);
    EXPECT_NE(target->framebuffer(), 0u);
    // Values k/255 are exact in RGBA8.
    target->clear(51.0f / 255.0f, 102.0f / 255.0f, 153.0f / 255.0f, 1.0f);
    const std::vector<uint8_t> pixels = target->readRgba8();
    ASSERT_EQ(pixels.size(), 7u * 5u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 51) << "pixel " << i / 4;
        ASSERT_EQ(pixels[i + 1], 102);
        ASSERT_EQ(pixels[i + 2], 153);
        ASSERT_EQ(pixels[i + 3], 255);
    }
    const std::vector<float> floats = target->readRgbaFloat();
    ASSERT_EQ(floats.size(), pixels.size());
    EXPECT_FLOAT_EQ(floats[0], 0.2f);
    EXPECT_FLOAT_EQ(floats[2], 0.6f);
    // Coordinates count from zero, so (6, 4) is the last pixel of the 7x5 target.
    const Rgba8 p = target->readPixel(6, 4);
    EXPECT_EQ(p.g, 102);
    EXPECT_EQ(drainGlErrors(), "");
    EXPECT_EQ(currentDrawFramebuffer(), 0u) << "host helpers restore the framebuffer binding";

    // Unlike the clear and read helpers, bind() leaves the framebuffer bound and also sets the
    // viewport to the target's size.
    target->bind();
    EXPECT_EQ(currentDrawFramebuffer(), target->framebuffer());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 7);
    EXPECT_EQ(viewport[3], 5);
    // Puts framebuffer 0 back, which TearDown expects.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GlTest, RenderTargetRejectsAnEmptySize) {
    EXPECT_FALSE(RenderTarget::create(0, 4).ok());
}

TEST_F(GlTest, PaddedInputTextureHoldsItsPictureAtTheBottomLeft) {
    const uint32_t w = 5;
    const uint32_t h = 3;
    std::vector<uint8_t> picture(w * h * 4);
    // Multiplying by 7 keeps all 60 bytes different modulo 256, so a shifted row or swapped
    // channel cannot go unnoticed.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + 1);
    const Rgba8 pad{9, 8, 7, 6};
    // The 5x3 picture sits in an 8x4 allocation, which leaves three columns on the right and one
    // row at the top for the pad colour.
    Result<InputTexture> tex = InputTexture::create(w, h, picture.data(), 8, 4, pad);
    ASSERT_TRUE(tex.ok()) << tex.error();
    const FFGLTextureStruct& d = tex->desc();
    EXPECT_EQ(d.Width, w);
    EXPECT_EQ(d.Height, h);
    EXPECT_EQ(d.HardwareWidth, 8u);
    EXPECT_EQ(d.HardwareHeight, 4u);
    EXPECT_NE(d.Handle, 0u);

    EXPECT_EQ(tex->readPicture(), picture);
    const std::vector<uint8_t> all = tex->readAllocation();
    ASSERT_EQ(all.size(), 8u * 4u * 4u);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // The two index formulas differ in row length: the allocation has 8 pixels per row and
            // the picture 5. Pixel (1, 2) is at byte 68 in the allocation and at byte 44 in the
            // picture.
            const size_t i = (size_t{y} * 8 + x) * 4;
            if (x < w && y < h) {
                EXPECT_EQ(all[i], picture[(size_t{y} * w + x) * 4]) << x << "," << y;
            } else {
                EXPECT_EQ(all[i], pad.r) << "padding at " << x << "," << y;
                EXPECT_EQ(all[i + 3], pad.a);
            }
        }
    }
    // Re-upload replaces only the picture.
    std::vector<uint8_t> second(w * h * 4, 200);
    tex->upload(second.data());
    EXPECT_EQ(tex->readPicture(), second);
    // Pixel (7, 3) lies outside the picture in both directions, so it must still hold the pad
    // colour after the upload.
    EXPECT_EQ(tex->readAllocation()[(size_t{3} * 8 + 7) * 4], pad.r);
    EXPECT_EQ(drainGlErrors(), "");
}

TEST_F(GlTest, InputTextureRejectsAnAllocationSmallerThanItsPicture) {
    // The height fits and only the width of 4 is too small for 8, so a single short dimension is
    // enough to be refused.
    EXPECT_FALSE(InputTexture::create(8, 8, nullptr, 4, 8).ok());
}

TEST_F(GlTest, RenderTargetFeedsAnInput) {
    Result<RenderTarget> target = RenderTarget::create(3, 2);
    ASSERT_TRUE(target.ok());
    // The description names the target's own texture, so nothing is copied. There is no padding
    // either, so the hardware size equals the picture size.
    const FFGLTextureStruct in = target->asInput();
    EXPECT_EQ(in.Handle, target->texture());
    EXPECT_EQ(in.Width, 3u);
    EXPECT_EQ(in.HardwareHeight, 2u);
}

TEST_F(GlTest, StateCheckIsEmptyWhenStateIsAsPromised) {
    EXPECT_EQ(checkGlState({}), "");
    Result<RenderTarget> target = RenderTarget::create(2, 2);
    ASSERT_TRUE(target.ok());
    target->bind();
    // The default expectation is framebuffer 0. A caller that draws into a target has to name its
    // framebuffer, or the check would report it.
    GlStateExpectation e;
    e.drawFramebuffer = target->framebuffer();
    EXPECT_EQ(checkGlState(e), "");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GlTest, StateCheckReportsABoundProgram) {
    const GLuint p = compileTrivialProgram();
    glUseProgram(p);
    EXPECT_NE(checkGlState({}).find("program"), std::string::npos);
    // The program is taken out of use before it is deleted, since GL keeps a program that is still
    // in use alive.
    glUseProgram(0);
    glDeleteProgram(p);
    EXPECT_EQ(checkGlState({}), "");
}

TEST_F(GlTest, StateCheckReportsBoundTexturesOnAnyOfTheFirstEightUnits) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    EXPECT_NE(checkGlState({}).find("bound on unit 0"), std::string::npos);
    glBindTexture(GL_TEXTURE_2D, 0);

    // This leaves two things wrong at once, the active unit and the binding on it, and the report
    // has to name both.
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, tex);
    const std::string report = checkGlState({});
    EXPECT_NE(report.find("texture unit 5 active"), std::string::npos) << report;
    EXPECT_NE(report.find("bound on unit 5"), std::string::npos) << report;
    // Selects unit 5 explicitly so that the unbind hits the right unit, whichever one the check
    // left active.
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The active unit is part of the checked state, so it goes back to 0 as well.
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &tex);
    EXPECT_EQ(checkGlState({}), "");
}

TEST_F(GlTest, StateCheckReportsBlendDepthMaskVertexArrayAndBuffers) {
    glEnable(GL_BLEND);
    EXPECT_NE(checkGlState({}).find("blend enabled"), std::string::npos);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    EXPECT_NE(checkGlState({}).find("depth test enabled"), std::string::npos);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    // The mask is printed as one letter per channel, with a dash for the one that is off, here
    // green.
    EXPECT_NE(checkGlState({}).find("colour mask R-BA"), std::string::npos);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    GLuint vao = 0;
    GLuint buf = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buf);
    glBindVertexArray(vao);
    // The array buffer binding is not stored in the vertex array, so it is reported on its own and
    // has to be undone on its own.
    glBindBuffer(GL_ARRAY_BUFFER, buf);
    const std::string report = checkGlState({});
    EXPECT_NE(report.find("vertex array"), std::string::npos) << report;
    EXPECT_NE(report.find("array buffer"), std::string::npos) << report;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glDeleteBuffers(1, &buf);
    glDeleteVertexArrays(1, &vao);
    EXPECT_EQ(checkGlState({}), "");
}

TEST_F(GlTest, StateCheckReportsTheWrongFramebufferAndPendingErrors) {
    Result<RenderTarget> target = RenderTarget::create(2, 2);
    ASSERT_TRUE(target.ok());
    GlStateExpectation e;
    e.drawFramebuffer = target->framebuffer();
    // create() puts the framebuffer binding back, so 0 is still bound here while the expectation
    // names the target.
    EXPECT_NE(checkGlState(e).find("draw framebuffer 0 bound"), std::string::npos);

    glEnable(0x1234);  // GL_INVALID_ENUM
    EXPECT_NE(checkGlState({}).find("GL_INVALID_ENUM"), std::string::npos);
    EXPECT_EQ(checkGlState({}), "") << "the error was consumed";
}

// Writes from two threads at once and then counts, so a lost message would show up in the total.
TEST(HostLogTest, CollectsMessagesFromAnyThreadAndClears) {
    HostLog::clear();
    FFGLLogFunc sink = HostLog::sink();
    ASSERT_NE(sink, nullptr);
    // Sent before the second thread starts, so it is sure to be the first entry whatever order the
    // others arrive in.
    sink("first");
    std::thread t([sink] {
        for (int i = 0; i < 100; ++i) sink("from thread");
    });
    for (int i = 0; i < 100; ++i) sink("from main");
    t.join();
    // A null message is accepted and still counts as an entry.
    sink(nullptr);
    const std::vector<std::string> messages = HostLog::messages();
    // 1 first message, 100 from the thread, 100 from the main thread and 1 null message make 202.
    ASSERT_EQ(messages.size(), 202u);
    EXPECT_EQ(messages.front(), "first");
    // take() returns the messages and empties the log in one call, unlike messages(), which left
    // all 202 in place.
    EXPECT_EQ(HostLog::take().size(), 202u);
    EXPECT_EQ(HostLog::size(), 0u);
    // The same sink pointer keeps working after the log has been emptied.
    sink("again");
    HostLog::clear();
    EXPECT_TRUE(HostLog::messages().empty());
}

}  // namespace
