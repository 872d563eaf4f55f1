/*
 * Builds a program and quad once, draws with them per frame, and frees both while the context is
 * still current.
 */
#include "bench/floor_pass.h"

#include <GL/glew.h>

#include "bench/shaders/floor_frag.h"
#include "core/shader_program.h"

namespace pwbench {

bool FloorPass::init() {
    program = pw::buildProgram(pw::kVertexShader, kFloorFragmentGlsl);
    // A failed program build short-circuits, so the quad is never created.
    return program && pw::initScreenQuad(quad);
}

void FloorPass::draw(const pw::host::RenderTarget& target, uint32_t texture) const {
    target.bind();
    glUseProgram(program.get());
    // No sampler uniform is set here; GL defaults samplers to unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    pw::drawScreenQuad(quad);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    pw::host::RenderTarget::unbind();
}

void FloorPass::release() {
    pw::releaseScreenQuad(quad);
    program.reset();
}

}  // namespace pwbench
