#include "source/source_plugin.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/link_table.h"

namespace pw {

PrismwellSource::PrismwellSource() : PWPlugin(false) {
    declareParams(kSourceParams);
    style = StyleBlock(*this, kSourceStyleParams, paramIndex(SourceParam::Style));
    // A new instance starts with only the rows its style uses shown.
    updateStyleVisibility(*this, style, true, false);
}

PrismwellSource::~PrismwellSource() {
    releaseLinks(PW_GetLinkTable(), this);
}

uint32_t PrismwellSource::glSetup(const FFGLViewportStruct& viewport) {
    if (acquireGL(kSourceProgramRecipe)) return completeGL(viewport);
    return ffgl::kFailure;  // what was taken goes in the tear-down that follows
}

uint32_t PrismwellSource::glTeardown() {
    releaseLinks(PW_GetLinkTable(), this);
    return releaseGL();
}

uint32_t PrismwellSource::processFrame(const ProcessOpenGLStruct&) {
    const double dt = advanceClock();
    if (syncStyleColors(*this, style)) updateStyleVisibility(*this, style, true, true);
    if (!glReady) return ffgl::kFailure;

    const uint32_t w = std::max(1u, viewport().width), h = std::max(1u, viewport().height);
    updateStyleFrame(*this, style, styleClock, dt, w, h, snapshot);
    snapshot.brightness = mapped(SourceParam::Brightness);
    snapshot.saturation = mapped(SourceParam::Saturation);
    snapshot.hueShift = mapped(SourceParam::HueShift);
    publish();

    // The link offers the style in its own colours; the frame draws them through the colour controls.
    const StylePlan plan = planStyle(snapshot);
    const TableProgram* program = frameProgram(plan.key.packed(), kSourceProgramRecipe);
    if (program == nullptr) return ffgl::kFailure;
    const auto& u = static_cast<const SourceProgramUniforms&>(*program->uniforms);
    glUseProgram(program->program.get());
    plan.key.upload(u.key);
    uploadStyleUniforms(u.style, plan.drawn, plan.values);
    u.rows.upload(*this, kSourceParams);
    drawScreenQuad(screenQuad);
    glUseProgram(0);
    return ffgl::kSuccess;
}

// Offers this frame's style on the chosen link; a change of link frees the old slot first.
void PrismwellSource::publish() {
    LinkTable* table = PW_GetLinkTable();
    const int32_t chosen = optionIndex(SourceParam::Link);
    if (chosen != lastLink) releaseLinks(table, this);
    lastLink = chosen;
    publishLink(table, chosen, this, snapshot, frameClock());
}

std::string PrismwellSource::customDisplay(uint32_t index, float value) {
    return styleParamDisplay(*this, style, index, value).value_or("");
}

void PrismwellSource::onParamChanged(uint32_t index) {
    if (isStyleVisibilityParam(style, index)) updateStyleVisibility(*this, style, true, true);
}

}  // namespace pw
