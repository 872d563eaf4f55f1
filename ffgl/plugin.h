// Base of a plug-in object: the operations a host reaches through plugMain.
// The defaults here are what a plug-in keeps when it has nothing to add.
#pragma once

#include <cstdint>

#include "ffgl/plugin_manager.h"

namespace ffgl {

class CFFGLPlugin : public CFFGLPluginManager {
public:
    CFFGLPlugin() = default;
    ~CFFGLPlugin() override = default;

    // The order of these virtual operations is part of the plug-in object's shape.
    // A failed set-up is followed by one tear-down, which releases what it took.
    virtual uint32_t glSetup(const FFGLViewportStruct& viewport);
    virtual uint32_t glTeardown();
    virtual const char* parameterDisplay(uint32_t index);
    virtual uint32_t setFloat(uint32_t index, float value);
    virtual uint32_t setText(uint32_t index, const char* text);
    virtual float getFloat(uint32_t index);
    virtual const char* getText(uint32_t index);
    virtual uint32_t processFrame(const ProcessOpenGLStruct& frame);
    virtual uint32_t setTime(double seconds);
    virtual uint32_t setBeat(float bpm, float barPhase);
    virtual uint32_t setHostInfo(const char* name, const char* version);
    virtual uint32_t setSampleRate(uint32_t rate);
    virtual uint32_t inputStatus(uint32_t input);
    virtual uint32_t parameterUsage(uint32_t index);
    virtual uint32_t connect();
    virtual uint32_t disconnect();
    virtual uint32_t resize(const FFGLViewportStruct& viewport);

    bool isConnected() const { return connected; }

    double hostTime() const { return currentHostTime; }
    float bpm() const { return currentBpm; }
    float barPhase() const { return currentBarPhase; }

    // The module's plug-in class: each module defines this once.
    static CFFGLPlugin* createInstance();

protected:
    void storeTime(double seconds) { currentHostTime = seconds; }
    void storeBeat(float bpmValue, float barPhaseValue) {
        currentBpm = bpmValue;
        currentBarPhase = barPhaseValue;
    }

private:
    bool connected = false;
    double currentHostTime = 0.0;
    float currentBpm = 120.0f;
    float currentBarPhase = 0.0f;
};

}  // namespace ffgl
