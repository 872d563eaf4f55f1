// The floor every GPU ratio is taken against: a pass of our own that reads
// each input pixel once and writes it, with the plug-ins' quad and vertex
// shader. Built and drawn on the current context.
#pragma once

#include <cstdint>

#include "core/gl_object.h"
#include "core/screen_quad.h"
#include "host/render_target.h"

namespace pwbench {

struct FloorPass {
    pw::GlProgram program;
    pw::ScreenQuad quad;

    bool init();
    // Draws `texture` into the target; returns with framebuffer 0 bound.
    void draw(const pw::host::RenderTarget& target, uint32_t texture) const;
    void release();
};

}  // namespace pwbench
