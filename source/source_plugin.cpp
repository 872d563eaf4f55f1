#include "source/source_plugin.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>

#include "core/link_table.h"
#include "source/shaders/source_fragment.h"
#include "styles/style_program.h"

namespace pw {

namespace {
constexpr int32_t kSourceSlot = 0;
}  // namespace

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
    if (acquireGL(kSourceSlot, kSourceFragmentGlsl, 1, nullptr)) {
        genericUniforms = lookupSourceUniforms(program(0));
        return completeGL(viewport);
    }
    return ffgl::kFailure;  // what was taken goes in the tear-down that follows
}

uint32_t PrismwellSource::glTeardown() {
    releaseLinks(PW_GetLinkTable(), this);
    return releaseGL();
}

uint32_t PrismwellSource::processFrame(const ProcessOpenGLStruct&) {
    const double dt = advanceClock();
    if (syncStyleColors(*this, style)) updateStyleVisibility(*this, style, true, true);
    const uint32_t p = program(0);
    if (!glReady || p == 0) return ffgl::kFailure;

    const uint32_t w = std::max(1u, viewport().width), h = std::max(1u, viewport().height);
    updateStyleFrame(*this, style, styleClock, dt, w, h, snapshot);
    snapshot.brightness = mapped(SourceParam::Brightness);
    snapshot.saturation = mapped(SourceParam::Saturation);
    snapshot.hueShift = mapped(SourceParam::HueShift);
    publish();

    StyleUniformValues values = styleUniformValues(snapshot);
    const uint32_t key = styleProgramKey(values, snapshot);
    const SpecialisedProgram* specialised = specialisedProgram(key, kSourceProgramRecipe);
    // A specialised program draws colours already through the colour
    // controls; what the link offers stays in the style's own colours.
    const StyleSnapshot drawn = specialised != nullptr ? gradedColours(snapshot, values) : snapshot;
    if (isFlatStyleKey(key)) values.flat = flatStyleColour(values, drawn);
    const auto& u =
        static_cast<const SourceProgramUniforms&>(specialised != nullptr ? *specialised->uniforms : *genericUniforms);
    glUseProgram(specialised != nullptr ? specialised->program.get() : p);
    uploadStyleUniforms(u.style, drawn, values);
    u.rows.upload(*this, kSourceParams);
    // Only the generic program reads it: a specialised one has the colours graded already.
    if (u.finish.uHueMat >= 0)
        glUniformMatrix3fv(u.finish.uHueMat, 1, GL_TRUE, hueRotationMatrix(snapshot.hueShift).data());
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
