// PWPlugin: the base of both Prismwell plug-in classes. It owns the parameter
// table that answers the host's get, set and display calls, takes in the
// host's time and beat, and gives each frame its interval and beat position.
// Per instance and unlocked: the host calls an instance from one thread at a
// time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "core/color_slots.h"
#include "core/param_table.h"
#include "core/program_binding.h"
#include "core/program_cache.h"
#include "core/screen_quad.h"
#include "ffgl/plugin.h"

namespace pw {

using FFResult = uint32_t;

// One host parameter's state in the plug-in: how its value is shown and the
// value itself. What the parameter is (its type, its options) the host
// interface's registry holds.
struct ParamEntry {
    int32_t displayKind = 0;
    float value = 0.0f;
    std::string text;           // text parameters
    bool eventLatched = false;  // an event pressed since the frame last took it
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

    int32_t parameterCount() const { return static_cast<int32_t>(entries.size()); }
    // A declared parameter as the plug-in treats it.
    struct Shape {
        int32_t kind;  // the FFGL parameter type code
        int32_t displayKind;
        int32_t optionCount;  // option parameters; 0 for every other kind
    };
    Shape entry(uint32_t index) const;
    float value(uint32_t index) const { return index < entries.size() ? entries[index].value : 0.0f; }

    // The same by a plug-in's row enum: paramIndex(row) and paramDef(row),
    // found next to the enum, give its host index and its table row.
    template <class Row, class = std::enable_if_t<std::is_enum_v<Row>>>
    float value(Row row) const {
        return value(paramIndex(row));
    }
    template <class Row, class = std::enable_if_t<std::is_enum_v<Row>>>
    float mapped(Row row) const {
        return paramDef(row).mapped(value(row));
    }
    template <class Row, class = std::enable_if_t<std::is_enum_v<Row>>>
    int32_t optionIndex(Row row) const {
        return optionIndex(paramIndex(row));
    }
    template <class E, class Row>
    E choice(Row row) const {
        return static_cast<E>(optionIndex(paramIndex(row)));
    }
    template <class Row, class = std::enable_if_t<std::is_enum_v<Row>>>
    bool isOn(Row row) const {
        return value(row) > 0.5f;
    }

    // The colour-slot set whose count option is at `countIndex` (declared by
    // a colour-slots row); null when there is none.
    ColorSlotSet* colorSlots(uint32_t countIndex);

protected:
    // Declares one row (a colour, a slot set or a block: all its host
    // parameters) at the next host index, registering it with the host
    // interface; returns the row's first host index. Constructors only.
    uint32_t declareParam(const ParamDef& row);
    // Declares a table's rows in order; returns the first host index.
    template <class E>
    uint32_t declareParams(const ParamTable<E>& table) {
        return declareRows(table.rows().data(), static_cast<int32_t>(table.rows().size()));
    }
    uint32_t declareRows(const ParamDef* rows, int32_t count);

    // GL set-up shared by both classes: the generic program of the recipe,
    // then the screen quad. False when either failed.
    bool acquireGL(const ProgramRecipe& recipe);
    // Marks GL ready and keeps the host's viewport.
    FFResult completeGL(const FFGLViewportStruct& viewport);
    // GL tear-down shared by both classes; safe without a set-up.
    FFResult releaseGL();
    // The program this frame's key draws with: specialised once ready, else
    // the generic one; null without either. GL is ready.
    const TableProgram* frameProgram(uint64_t key, const ProgramRecipe& recipe) {
        return pw::frameProgram(programs, key, recipe);
    }
    // What this instance times its frames and link publishes by, in seconds:
    // the host's latest time under PRISMWELL_HOST_CLOCK (an offline host,
    // which sends every instance the same time, gets the same frames however
    // busy the machine), else the steady clock. Read at GL set-up.
    double frameClock() const;

    ScreenQuad screenQuad;
    bool glReady = false;

private:
    uint32_t addParam(const char* name, int32_t kind, int32_t displayKind, int32_t optionCount, float initial,
                      const char* group);
    int32_t kindOf(uint32_t index) const { return static_cast<int32_t>(paramType(index)); }
    int32_t optionCountOf(uint32_t index) const { return static_cast<int32_t>(elementCount(index)); }

    std::vector<ParamEntry> entries;
    std::deque<ColorSlotSet> slotSets;  // a deque: sets never move once declared
    char displayBuffer[16] = {};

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
    bool hostClock = false;  // PRISMWELL_HOST_CLOCK

protected:
    ProgramBinding programs;
};

}  // namespace pw
