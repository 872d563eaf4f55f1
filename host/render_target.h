// Host-side GL resources: the output framebuffer a plug-in draws into
// (RenderTarget) and the video input an effect samples (InputTexture).
//
// Both are created and deleted explicitly on the context that is current at
// the time, and must be destroyed with that context current. The host's own
// calls here restore every binding they touch (framebuffers, texture unit 0,
// pixel-store alignment), so the state the interface promises holds around
// them. Pixels are RGBA8, rows bottom-up (GL order), premultiplied alpha.
// Thread-safety: none; use an object on the thread where its context is current.
#pragma once

#include <cstdint>
#include <vector>

#include "ffgl/abi.h"
#include "host/result.h"

namespace pw::host {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

enum class TextureFilter { Linear, Nearest };

class RenderTarget {
public:
    // An RGBA8 texture of width x height attached to a new framebuffer.
    static Result<RenderTarget> create(uint32_t width, uint32_t height);

    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint32_t framebuffer() const { return fbo_; }  // the HostFBO of a frame
    uint32_t texture() const { return texture_; }
    bool valid() const { return fbo_ != 0; }

    // Binds the framebuffer for drawing and reading and sets the viewport to
    // the whole target. Left bound: that is the state a frame call expects.
    void bind() const;
    // Binds framebuffer 0 for drawing and reading.
    static void unbind();
    // Clears to a colour (floats 0..1); restores the framebuffer binding.
    void clear(float r, float g, float b, float a) const;

    // Reads the whole target: width*height*4 bytes, rows bottom-up.
    std::vector<uint8_t> readRgba8() const;
    // Reads the whole target as floats 0..1 (width*height*4).
    std::vector<float> readRgbaFloat() const;
    // One pixel at (x, y) from the bottom-left.
    Rgba8 readPixel(uint32_t x, uint32_t y) const;

    // The target's texture described as an FFGL input, to feed one plug-in's
    // output to another (a source into an effect).
    FFGLTextureStruct asInput() const;

private:
    void release();
    uint32_t fbo_ = 0;
    uint32_t texture_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

class InputTexture {
public:
    // A width x height picture inside a hardwareWidth x hardwareHeight RGBA8
    // allocation (0 = same as the picture), at its bottom-left. pixels holds
    // width*height*4 bytes, rows bottom-up, premultiplied; null leaves the
    // picture filled with pad. The padding outside the picture is pad.
    static Result<InputTexture> create(uint32_t width, uint32_t height, const uint8_t* pixels,
                                       uint32_t hardwareWidth = 0, uint32_t hardwareHeight = 0, Rgba8 pad = {},
                                       TextureFilter filter = TextureFilter::Linear);

    InputTexture() = default;
    ~InputTexture();
    InputTexture(InputTexture&& other) noexcept;
    InputTexture& operator=(InputTexture&& other) noexcept;
    InputTexture(const InputTexture&) = delete;
    InputTexture& operator=(const InputTexture&) = delete;

    // Replaces the picture region (width*height*4 bytes).
    void upload(const uint8_t* pixels);

    // The description handed to the plug-in; the pointer stays valid while
    // this object lives (and is not moved).
    const FFGLTextureStruct& desc() const { return desc_; }
    uint32_t texture() const { return desc_.Handle; }

    // Reads the whole allocation (HardwareWidth*HardwareHeight*4) or just the
    // picture region (Width*Height*4), rows bottom-up.
    std::vector<uint8_t> readAllocation() const;
    std::vector<uint8_t> readPicture() const;

private:
    void release();
    FFGLTextureStruct desc_{};
};

}  // namespace pw::host
