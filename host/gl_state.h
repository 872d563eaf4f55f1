// The GL state the FFGL interface promises on entry to and exit from every
// plug-in call, as a check for tests: no program, no vertex array, no array,
// element, pixel or uniform buffer bound, texture unit 0 active, no 2D texture
// on units 0..7, blend and depth test off, colour mask all on, the expected
// draw framebuffer bound, and (optionally) no pending GL error.
//
// The check queries GL (and briefly switches the active texture unit, restoring
// unit 0), so it costs a few round trips: benchmarks leave it off.
// Requires a current context on the calling thread.
#pragma once

#include <cstdint>
#include <string>

namespace pw::host {

struct GlStateExpectation {
    uint32_t drawFramebuffer = 0;  // the framebuffer that must be bound for drawing
    bool checkFramebuffer = true;
    bool checkError = true;  // a pending glGetError counts as a violation (and is consumed)
};

// Empty when the state is as promised, else "; "-separated descriptions.
std::string checkGlState(const GlStateExpectation& expected);

// GL_DRAW_FRAMEBUFFER_BINDING of the current context.
uint32_t currentDrawFramebuffer();

// Consumes pending GL errors; returns them as text ("GL_INVALID_ENUM ..."), empty if none.
std::string drainGlErrors();

}  // namespace pw::host
