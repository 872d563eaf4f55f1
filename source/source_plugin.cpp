#include "source/source_plugin.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/link_table.h"
#include "core/monotonic_clock.h"
#include "source/shaders/source_fragment.h"

namespace pw {

namespace {
constexpr int32_t kSourceSlot = 0;
constexpr float kTau = 6.2831855f;
}  // namespace

PrismwellSource::PrismwellSource() : PWPlugin(false) {
    declareStyleParams(*this, styleParams, "Palette");
    // Hosts save the names and labels in their compositions: never rename or reorder.
    brightness = declareFloat("Brightness", 0.5f, "Color Out", kDisplayPercent2);
    saturation = declareFloat("Saturation", 0.5f, "Color Out", kDisplayPercent2);
    hueShift = declareFloat("Hue Shift", 0.0f, "Color Out", kDisplayDegrees);
    link = declareOption("Link", {"A", "B", "C", "D"}, 0, "Link (Effect Follow)");
    // A new instance starts with only the rows its style uses shown.
    updateStyleVisibility(*this, styleParams, true, false);
}

PrismwellSource::~PrismwellSource() { releaseLinks(PW_GetLinkTable(), this); }

uint32_t PrismwellSource::glSetup(const FFGLViewportStruct& viewport) {
    if (acquireGL(kSourceSlot, kSourceFragmentGlsl, 1, nullptr)) {
        const uint32_t p = program(0);
        styleUniforms = lookupStyleUniforms(p);
        uBright = glGetUniformLocation(p, "uBright");
        uSat = glGetUniformLocation(p, "uSat");
        uHueMat = glGetUniformLocation(p, "uHueMat");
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
    if (syncStyleColors(*this, styleParams)) updateStyleVisibility(*this, styleParams, true, true);
    const uint32_t p = program(0);
    if (!glReady || p == 0) return ffgl::kFailure;

    const uint32_t w = std::max(1u, viewport().width), h = std::max(1u, viewport().height);
    updateStyleFrame(*this, styleParams, styleClock, dt, w, h, snapshot);
    snapshot.brightness = value(brightness) * 2.0f;
    snapshot.saturation = value(saturation) * 2.0f;
    snapshot.hueShift = value(hueShift) * kTau;
    publish();

    const Mat3 hue = hueRotationMatrix(snapshot.hueShift);
    glUseProgram(p);
    uploadStyleUniforms(styleUniforms, snapshot);
    glUniform1f(uBright, snapshot.brightness);
    glUniform1f(uSat, snapshot.saturation);
    glUniformMatrix3fv(uHueMat, 1, GL_TRUE, hue.data());
    drawScreenQuad(screenQuad);
    glUseProgram(0);
    return ffgl::kSuccess;
}

// Offers this frame's style on the chosen link; a change of link frees the old slot first.
void PrismwellSource::publish() {
    LinkTable* table = PW_GetLinkTable();
    const int32_t chosen = optionIndex(link);
    if (chosen != lastLink) releaseLinks(table, this);
    lastLink = chosen;
    publishLink(table, chosen, this, snapshot, monotonicSeconds());
}

std::string PrismwellSource::customDisplay(uint32_t index, float value) {
    return styleParamDisplay(*this, styleParams, index, value).value_or("");
}

void PrismwellSource::onParamChanged(uint32_t index) {
    if (isStyleVisibilityParam(styleParams, index)) updateStyleVisibility(*this, styleParams, true, true);
}

}  // namespace pw
