/*
 * Supplies the fallback for each host operation. Set-up and resize keep the viewport, time and
 * beat are stored for the accessors, and connect and disconnect flip the flag that plugMain
 * consults before a frame. An override that skips the store helpers leaves those accessors at
 * their old values.
 */
#include "ffgl/plugin.h"

namespace ffgl {

uint32_t CFFGLPlugin::glSetup(const FFGLViewportStruct& vp) {
    storeViewport(vp);
    return kSuccess;
}

uint32_t CFFGLPlugin::glTeardown() {
    return kSuccess;
}

const char* CFFGLPlugin::parameterDisplay(uint32_t) {
    return nullptr;
}

// Instantiation pushes every default through setFloat or setText and stops at a failure, so a
// plug-in with parameters must override the matching setter.
uint32_t CFFGLPlugin::setFloat(uint32_t, float) {
    return kFailure;
}

uint32_t CFFGLPlugin::setText(uint32_t, const char*) {
    return kFailure;
}

float CFFGLPlugin::getFloat(uint32_t) {
    return 0.0f;
}

const char* CFFGLPlugin::getText(uint32_t) {
    return "";
}

uint32_t CFFGLPlugin::processFrame(const ProcessOpenGLStruct&) {
    return kSuccess;
}

uint32_t CFFGLPlugin::setTime(double seconds) {
    storeTime(seconds);
    return kSuccess;
}

uint32_t CFFGLPlugin::setBeat(float bpmValue, float barPhaseValue) {
    storeBeat(bpmValue, barPhaseValue);
    return kSuccess;
}

uint32_t CFFGLPlugin::setHostInfo(const char*, const char*) {
    return kSuccess;
}

uint32_t CFFGLPlugin::setSampleRate(uint32_t) {
    return kSuccess;
}

// With maxInputs of 1, input 0 answers kTrue and input 1 kFailure.
uint32_t CFFGLPlugin::inputStatus(uint32_t input) {
    return input < maxInputs() ? kTrue : kFailure;
}

uint32_t CFFGLPlugin::parameterUsage(uint32_t index) {
    return hasParam(index) ? 0 : kFailure;
}

uint32_t CFFGLPlugin::connect() {
    connected = true;
    return kSuccess;
}

uint32_t CFFGLPlugin::disconnect() {
    connected = false;
    return kSuccess;
}

uint32_t CFFGLPlugin::resize(const FFGLViewportStruct& vp) {
    storeViewport(vp);
    return kSuccess;
}

}  // namespace ffgl
