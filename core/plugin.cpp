/*
 * Takes in the values, texts, time and beat the host sends an instance and looks after its GL
 * resources. setFloat fits a value to its parameter's kind, stores it, marks the colour-slot set
 * it belongs to and then calls onParamChanged; writeValue stores a value chosen by the plug-in and
 * raises an event towards the host. A press latched by setFloat waits in the table until takeEvent
 * clears it. acquireGL comes before completeGL, and it also reads the switch by which frameClock
 * picks its clock.
 */
#include "core/plugin.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/monotonic_clock.h"
#include "core/program_cache.h"

namespace pw {

namespace {
// A switch in the host's environment: on when set, not empty and not "0".
bool environmentSwitch(const char* name) {
    // Only the first character is compared, so "01" counts as off and "no" as on.
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}
}  // namespace

PWPlugin::PWPlugin(bool hasInput) {
    setMinInputs(hasInput ? 1 : 0);
    setMaxInputs(hasInput ? 1 : 0);
    setTimeSupported(true);
}

PWPlugin::~PWPlugin() = default;

std::string PWPlugin::customDisplay(uint32_t, float) {
    return "";
}

void PWPlugin::onParamChanged(uint32_t) {}

float PWPlugin::getFloat(uint32_t index) {
    return value(index);
}

const char* PWPlugin::getText(uint32_t index) {
    return index < entries.size() ? entries[index].text.c_str() : "";
}

FFResult PWPlugin::setFloat(uint32_t index, float newValue) {
    if (index >= entries.size()) return ffgl::kFailure;
    // Reported as a success but dropped: a NaN would pass through the clamps below and stay in the
    // table.
    if (!std::isfinite(newValue)) return ffgl::kSuccess;
    ParamEntry& e = entries[index];
    float stored;
    switch (kindOf(index)) {
        case ffgl::kParamBoolean: stored = newValue > 0.5f ? 1.0f : 0.0f; break;
        case ffgl::kParamEvent:
            stored = newValue > 0.5f ? 1.0f : 0.0f;
            // Latches on the rise only. A repeated 1 adds no press, and a return to 0 leaves the
            // latch set, so a press shorter than a frame is still seen.
            if (stored == 1.0f && e.value <= 0.5f) e.eventLatched = true;
            break;
        case ffgl::kParamOption:
            // Clamped but not rounded: with 5 elements 7 becomes 4, while 2.4 is kept and
            // optionIndex rounds it.
            stored =
                newValue < 0.0f ? 0.0f : std::min(newValue, static_cast<float>(std::max(optionCountOf(index) - 1, 0)));
            break;
        case ffgl::kParamText: return ffgl::kFailure;
        default: stored = newValue < 0.0f ? 0.0f : std::min(newValue, 1.0f); break;
    }
    // A value sent again unchanged ends here, so it neither marks a slot set as edited nor reaches
    // onParamChanged.
    if (stored == e.value) return ffgl::kSuccess;
    e.value = stored;
    // Runs before onParamChanged, so an override already finds the edit flags set.
    for (ColorSlotSet& set : slotSets) {
        if (index == set.countParam)
            set.countEdited = true;
        else if (set.containsSlot(index))
            set.colorsEdited = true;
    }
    onParamChanged(index);
    return ffgl::kSuccess;
}

FFResult PWPlugin::setText(uint32_t index, const char* text) {
    if (index >= entries.size() || kindOf(index) != ffgl::kParamText) return ffgl::kFailure;
    const char* t = text != nullptr ? text : "";
    entries[index].text.assign(t, strnlen(t, kMaxTextBytes));
    return ffgl::kSuccess;
}

FFResult PWPlugin::setTime(double seconds) {
    if (!std::isfinite(seconds)) return ffgl::kSuccess;
    // The first time only sets a baseline. The comparison has to come before storeTime replaces
    // the earlier time.
    if (timeSeen && seconds != hostTime()) timeMoved = true;
    timeSeen = true;
    storeTime(seconds);
    return ffgl::kSuccess;
}

FFResult PWPlugin::setBeat(float bpmValue, float barPhaseValue) {
    if (std::isfinite(bpmValue) && std::isfinite(barPhaseValue)) {
        beatSeen = true;
        storeBeat(bpmValue, barPhaseValue);
    }
    return ffgl::kSuccess;
}

bool PWPlugin::takeEvent(uint32_t index) {
    if (index >= entries.size() || !entries[index].eventLatched) return false;
    entries[index].eventLatched = false;
    return true;
}

// Stored as given, without clamping, edit flags or onParamChanged. The event follows the store, so
// a host that reads back gets the new value.
void PWPlugin::writeValue(uint32_t index, float newValue) {
    if (index >= entries.size()) return;
    entries[index].value = newValue;
    raiseParamEvent(index, ffgl::kEventValue);
}

// ---- GL set-up and tear-down shared by both classes ----

bool PWPlugin::acquireGL(const ProgramRecipe& recipe) {
    // A way round a driver that mis-compiles a specialised program.
    programs.genericOnly = environmentSwitch("PRISMWELL_GENERIC_PROGRAMS");
    // Offline hosts: the same frames however busy the machine.
    hostClock = environmentSwitch("PRISMWELL_HOST_CLOCK");
    programs.waitForBuilds = hostClock;
    // The quad is not set up when the generic program failed. acquirePrograms holds its table
    // reference even then, and releaseGL drops it.
    return acquirePrograms(programs, recipe) && initScreenQuad(screenQuad);
}

FFResult PWPlugin::completeGL(const FFGLViewportStruct& viewport) {
    glReady = true;
    storeViewport(viewport);
    return ffgl::kSuccess;
}

FFResult PWPlugin::releaseGL() {
    releaseScreenQuad(screenQuad);
    releasePrograms(programs);
    glReady = false;
    return ffgl::kSuccess;
}

double PWPlugin::frameClock() const {
    return hostClock ? hostTime() : monotonicSeconds();
}

}  // namespace pw
