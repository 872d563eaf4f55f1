// PWPlugin: the base of both Prismwell plug-in classes. It owns the parameter
// table that answers the host's get, set and display calls, takes in the
// host's time and beat, and gives each frame its interval and beat position.
// Per instance and unlocked: the host calls an instance from one thread at a
// time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/color_slots.h"
#include "core/program_binding.h"
#include "core/screen_quad.h"
#include "ffgl/plugin.h"

namespace pw {

using FFResult = uint32_t;

struct StyleParams;

// How a float parameter's value becomes the text the host shows.
enum DisplayKind : int32_t {
    kDisplayDecimal = 0,   // "%.3f"
    kDisplayPercent = 1,   // v x 100 %
    kDisplayPercent2 = 2,  // v x 200 %
    kDisplayDegrees = 3,   // v x 360 deg
    kDisplaySigned = 4,    // (v - 0.5) x 200, signed
    kDisplayByte = 5,      // v x 255
    kDisplayScale = 6,     // x 2^((v - 0.5) x 4)
    kDisplayStops = 7,     // (v - 0.5) x 4 EV
    kDisplaySpeed = 8,     // 0.05 x 400^v, 0 at the bottom
    kDisplayCustom = 9,    // customDisplay()
};

struct ParamEntry {
    int32_t kind = 0;  // the FFGL parameter type code
    int32_t displayKind = 0;
    int32_t optionCount = 0;
};

// Longest text a text parameter keeps, in bytes.
constexpr size_t kMaxTextBytes = 200;

class PWPlugin : public ffgl::CFFGLPlugin {
public:
    explicit PWPlugin(bool hasInput);
    ~PWPlugin() override;

    const char* parameterDisplay(uint32_t index) override;
    FFResult setFloat(uint32_t index, float value) override;
    FFResult setText(uint32_t index, const char* text) override;
    float getFloat(uint32_t index) override;
    const char* getText(uint32_t index) override;
    FFResult setTime(double seconds) override;
    FFResult setBeat(float bpmValue, float barPhaseValue) override;

    virtual std::string customDisplay(uint32_t index, float value);
    virtual void onParamChanged(uint32_t index);

    // Frame interval in seconds; called once, first thing in every frame.
    double advanceClock();
    // The same with the steady clock's reading given.
    double advanceClockAt(double now);
    double beatPosition() const { return beat; }

    bool takeEvent(uint32_t index);
    // Writes a value the plug-in chose itself and tells the host (flag 4);
    // never goes through set float.
    void writeValue(uint32_t index, float value);
    // Shows or hides a parameter; with notify a change raises the visibility event.
    void setVisible(uint32_t index, bool visible, bool notify) { setParamVisible(index, visible, notify); }
    int32_t optionIndex(uint32_t index) const;

    int32_t parameterCount() const { return paramCount; }
    const ParamEntry& entry(uint32_t index) const { return entries[index]; }
    float value(uint32_t index) const { return index < values.size() ? values[index] : 0.0f; }

    // The style block is declared by both plug-in classes through the same declare operations.
    friend void declareStyleParams(PWPlugin& plugin, StyleParams& params, const char* paletteName);

protected:
    uint32_t addParam(int32_t kind, int32_t displayKind, int32_t optionCount, float initial);
    uint32_t declareFloat(const char* name, float defaultValue, const char* group, int32_t displayKind);
    uint32_t declareToggle(const char* name, bool on, const char* group);
    uint32_t declareEvent(const char* name, const char* group);
    uint32_t declareOption(const char* name, const char* const* labels, int32_t labelCount, int32_t defaultIndex,
                           const char* group, const int32_t* groupStarts = nullptr, int32_t groupStartCount = 0);
    uint32_t declareOption(const char* name, std::initializer_list<const char*> labels, int32_t defaultIndex,
                           const char* group) {
        return declareOption(name, labels.begin(), static_cast<int32_t>(labels.size()), defaultIndex, group);
    }
    uint32_t declareText(const char* name, const char* defaultText, const char* group);
    // Four parameters hue, "_Sat", "_Bri", "_Alpha" (alpha 1); returns the hue index.
    uint32_t declareColor(const char* name, float hue, float saturation, float brightness, const char* group);
    // The count option and slots "<prefix> A" to "<prefix> H" with the given
    // defaults (hue, saturation, brightness each); registers the set.
    void declareColorSlots(ColorSlotSet& set, const char* countName, const char* prefix, const char* group,
                           const float (*defaults)[3]);

    // GL set-up shared by both classes: programs for the variants, then the
    // screen quad. False when either failed.
    bool acquireGL(int32_t firstSlot, const char* fragmentSource, int32_t variants,
                   const char* const* preambles);
    // Marks GL ready and keeps the host's viewport.
    FFResult completeGL(const FFGLViewportStruct& viewport);
    // GL tear-down shared by both classes; safe without a set-up.
    FFResult releaseGL();
    // The program of a variant, 0 when there is none.
    uint32_t program(int32_t variant) const;

    ScreenQuad screenQuad;
    bool glReady = false;
    std::vector<ParamEntry> entries;
    std::vector<float> values;
    std::vector<std::string> texts;
    std::vector<uint8_t> eventLatches;
    std::vector<ColorSlotSet*> slotSets;
    char displayBuffer[16] = {};
    int32_t paramCount = 0;

private:
    double smooth(double interval);
    double fallbackInterval() const;
    void advanceBeat(double dt);

    bool timeSeen = false;
    bool timeMoved = false;
    bool beatSeen = false;
    bool firstFrame = true;
    double lastHostTime = 0.0;
    double lastClockTime = 0.0;
    double beat = 0.0;
    double smoothedDelta = 0.0;
    int32_t outlierCount = 0;
    bool beatStarted = false;

protected:
    ProgramBinding programs;
};

}  // namespace pw
