/*
 * Creates, fills, clears and reads back the GL textures and framebuffer that frames are exchanged
 * through. Methods that bind something for their own work hold a BindingGuard, so the caller's
 * state returns on scope exit; bind and unbind are the deliberate exceptions. Both create
 * functions drain old GL errors first, build the object, then drain again to learn whether their
 * own calls failed. RenderTarget and InputTexture own their GL names, with 0 meaning none, and a
 * move zeroes the source so that a name is deleted once.
 */
#include "host/render_target.h"

#include <GL/glew.h>

#include <string>
#include <utility>

namespace pw::host {
namespace {

GLint getInt(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Restores the framebuffer bindings, texture unit 0's 2D texture and the
// pixel-store alignments on scope exit.
class BindingGuard {
public:
    BindingGuard()
        : draw_(getInt(GL_DRAW_FRAMEBUFFER_BINDING)),
          read_(getInt(GL_READ_FRAMEBUFFER_BINDING)),
          unit_(getInt(GL_ACTIVE_TEXTURE)),
          unpack_(getInt(GL_UNPACK_ALIGNMENT)),
          pack_(getInt(GL_PACK_ALIGNMENT)) {
        // The caller's unit is saved before this switch, and the texture is queried after it,
        // because GL stores texture bindings per unit. Code under the guard therefore binds its
        // textures on unit 0, the one unit whose binding is put back.
        glActiveTexture(GL_TEXTURE0);
        texture_ = getInt(GL_TEXTURE_BINDING_2D);
    }
    ~BindingGuard() {
        // Unit 0 must still be active here: the texture is bound first and the caller's unit
        // selected afterwards. In the other order the saved texture would land on the caller's
        // unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glActiveTexture(static_cast<GLenum>(unit_));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpack_);
        glPixelStorei(GL_PACK_ALIGNMENT, pack_);
    }
    BindingGuard(const BindingGuard&) = delete;
    BindingGuard& operator=(const BindingGuard&) = delete;

private:
    GLint draw_, read_, unit_, unpack_, pack_;
    GLint texture_ = 0;
};

GLint toGlInt(uint32_t v) {
    return static_cast<GLint>(v);
}
GLsizei toGlSize(uint32_t v) {
    return static_cast<GLsizei>(v);
}

// Returns a texture with a single level, left bound and with the unpack alignment set to 1, so
// callers hold a BindingGuard around it. Null pixels allocate storage with undefined content.
GLuint makeTexture(uint32_t w, uint32_t h, const void* pixels, TextureFilter filter) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, toGlSize(w), toGlSize(h), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return tex;
}

// GL hands out one recorded error per glGetError call, so the loop reads until none is left; codes
// 1281 and 1286 come back as "1281, 1286". The limit of 16 ends the loop when the call keeps
// returning an error, as can happen without a current context.
std::string takeErrors() {
    std::string out;
    for (int i = 0; i < 16; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        out += (out.empty() ? "" : ", ") + std::to_string(e);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- RenderTarget

Result<RenderTarget> RenderTarget::create(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return Error{"render target size must be non-zero"};
    if (!glGenFramebuffers) return Error{"no GL entry points: create a GlContext and make it current first"};
    takeErrors();
    RenderTarget t;
    t.width_ = width;
    t.height_ = height;
    {
        BindingGuard guard;
        t.texture_ = makeTexture(width, height, nullptr, TextureFilter::Linear);
        glGenFramebuffers(1, &t.fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture_, 0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            // This early return ends the guard first and t after it, so the bindings are restored
            // and then the half-built texture and framebuffer are deleted.
            return Error{"render target framebuffer incomplete: status " + std::to_string(status)};
        }
    }
    if (std::string e = takeErrors(); !e.empty()) return Error{"GL error creating a render target: " + e};
    return t;
}

RenderTarget::~RenderTarget() {
    release();
}

// Width and height stay readable in the source, but with both names at 0 its destructor deletes
// nothing and valid() is false.
RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : fbo_(std::exchange(other.fbo_, 0u)),
      texture_(std::exchange(other.texture_, 0u)),
      width_(other.width_),
      height_(other.height_) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
    if (this != &other) {
        release();
        fbo_ = std::exchange(other.fbo_, 0u);
        texture_ = std::exchange(other.texture_, 0u);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

void RenderTarget::release() {
    if (fbo_ != 0) {
        // Deleting a bound framebuffer rebinds 0, as GL specifies.
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
    }
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
        texture_ = 0;
    }
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, toGlSize(width_), toGlSize(height_));
}

void RenderTarget::unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::clear(float r, float g, float b, float a) const {
    BindingGuard guard;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    const GLfloat colour[4] = {r, g, b, a};
    // Clearing acts on the draw framebuffer alone, and glClearBufferfv takes the colour as an
    // argument, so the context's own clear colour stays untouched.
    glClearBufferfv(GL_COLOR, 0, colour);
}

std::vector<uint8_t> RenderTarget::readRgba8() const {
    // Widening before the multiplication matters for large sizes: 32768 x 32768 x 4 is 2^32, which
    // would wrap to 0 in 32 bits.
    std::vector<uint8_t> out(size_t{width_} * height_ * 4);
    BindingGuard guard;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, toGlSize(width_), toGlSize(height_), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

std::vector<float> RenderTarget::readRgbaFloat() const {
    std::vector<float> out(size_t{width_} * height_ * 4);
    BindingGuard guard;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, toGlSize(width_), toGlSize(height_), GL_RGBA, GL_FLOAT, out.data());
    return out;
}

Rgba8 RenderTarget::readPixel(uint32_t x, uint32_t y) const {
    uint8_t p[4] = {0, 0, 0, 0};
    if (x >= width_ || y >= height_) return {};
    BindingGuard guard;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(toGlInt(x), toGlInt(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

// The handle is lent, not handed over: the target still deletes the texture, so the description is
// usable only while the target lives. A target has no padding, so the picture and hardware sizes
// are equal.
FFGLTextureStruct RenderTarget::asInput() const {
    FFGLTextureStruct t{};
    t.Width = t.HardwareWidth = width_;
    t.Height = t.HardwareHeight = height_;
    t.Handle = texture_;
    return t;
}

// ---------------------------------------------------------------- InputTexture

Result<InputTexture> InputTexture::create(uint32_t width, uint32_t height, const uint8_t* pixels,
                                          uint32_t hardwareWidth, uint32_t hardwareHeight, Rgba8 pad,
                                          TextureFilter filter) {
    // Zero hardware sizes are filled in before the checks, so a 100 x 50 picture with hardware
    // size 128 x 0 gets a 128 x 50 allocation.
    if (hardwareWidth == 0) hardwareWidth = width;
    if (hardwareHeight == 0) hardwareHeight = height;
    if (width == 0 || height == 0) return Error{"input texture size must be non-zero"};
    if (hardwareWidth < width || hardwareHeight < height) {
        return Error{"input texture allocation is smaller than its picture"};
    }
    if (!glActiveTexture) {
        return Error{"no GL entry points: create a GlContext and make it current first"};
    }
    takeErrors();
    InputTexture t;
    t.desc_.Width = width;
    t.desc_.Height = height;
    t.desc_.HardwareWidth = hardwareWidth;
    t.desc_.HardwareHeight = hardwareHeight;
    {
        BindingGuard guard;
        // The whole allocation gets the pad colour first, and upload then overwrites only the
        // bottom-left Width x Height, which leaves the padding around it.
        std::vector<uint8_t> fill(size_t{hardwareWidth} * hardwareHeight * 4);
        for (size_t i = 0; i < fill.size(); i += 4) {
            fill[i] = pad.r;
            fill[i + 1] = pad.g;
            fill[i + 2] = pad.b;
            fill[i + 3] = pad.a;
        }
        t.desc_.Handle = makeTexture(hardwareWidth, hardwareHeight, fill.data(), filter);
    }
    if (pixels != nullptr) t.upload(pixels);
    if (std::string e = takeErrors(); !e.empty()) return Error{"GL error creating an input texture: " + e};
    return t;
}

InputTexture::~InputTexture() {
    release();
}

InputTexture::InputTexture(InputTexture&& other) noexcept : desc_(other.desc_) {
    other.desc_.Handle = 0;
}

InputTexture& InputTexture::operator=(InputTexture&& other) noexcept {
    if (this != &other) {
        release();
        desc_ = other.desc_;
        other.desc_.Handle = 0;
    }
    return *this;
}

void InputTexture::release() {
    if (desc_.Handle != 0) {
        glDeleteTextures(1, &desc_.Handle);
        desc_.Handle = 0;
    }
}

void InputTexture::upload(const uint8_t* pixels) {
    if (desc_.Handle == 0 || pixels == nullptr) return;
    BindingGuard guard;
    glBindTexture(GL_TEXTURE_2D, desc_.Handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, toGlSize(desc_.Width), toGlSize(desc_.Height), GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels);
}

std::vector<uint8_t> InputTexture::readAllocation() const {
    std::vector<uint8_t> out(size_t{desc_.HardwareWidth} * desc_.HardwareHeight * 4);
    if (desc_.Handle == 0) return {};
    BindingGuard guard;
    glBindTexture(GL_TEXTURE_2D, desc_.Handle);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glGetTexImage takes no size and writes the whole level, so out must match the allocated
    // size, not the picture's.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

std::vector<uint8_t> InputTexture::readPicture() const {
    const std::vector<uint8_t> all = readAllocation();
    if (all.empty()) return {};
    std::vector<uint8_t> out;
    out.reserve(size_t{desc_.Width} * desc_.Height * 4);
    // Rows in the allocation are HardwareWidth pixels apart: with Width 100 and HardwareWidth 128
    // the stride is 512 bytes, so row 2 starts at byte 1024 and 400 bytes of it are copied.
    const size_t stride = size_t{desc_.HardwareWidth} * 4;
    for (uint32_t y = 0; y < desc_.Height; ++y) {
        const auto row = all.begin() + static_cast<std::ptrdiff_t>(y * stride);
        out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(size_t{desc_.Width} * 4));
    }
    return out;
}

}  // namespace pw::host
