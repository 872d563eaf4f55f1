// A plug-in carrying the style block behind one parameter of its own (so block
// indices are not host indices), wired the way both plug-in classes wire it:
// custom texts and visibility from the block, and a frame that advances the
// clock, syncs the colour slots and builds the snapshot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/plugin.h"
#include "styles/style_clock.h"
#include "styles/style_params.h"
#include "tests/support/pending_events.h"

namespace pwtest {

class StylePlugin : public pw::PWPlugin {
public:
    explicit StylePlugin(const char* paletteName = "Palette") : PWPlugin(false) {
        declareFloat("Before", 0.5f, "Other", pw::kDisplayDecimal);
        first = static_cast<uint32_t>(parameterCount());
        pw::declareStyleParams(*this, style, paletteName);
        pw::updateStyleVisibility(*this, style, true, false);
    }

    std::string customDisplay(uint32_t index, float v) override {
        return pw::styleParamDisplay(*this, style, index, v).value_or("");
    }
    void onParamChanged(uint32_t index) override {
        if (pw::isStyleVisibilityParam(style, index)) pw::updateStyleVisibility(*this, style, true, true);
    }

    // Host calls by row index.
    void set(int32_t row, float v) { ASSERT_EQ(setFloat(static_cast<uint32_t>(row), v), 0u); }
    void press(int32_t row) {
        set(row, 1.0f);
        set(row, 0.0f);
    }
    std::string display(int32_t row) { return parameterDisplay(static_cast<uint32_t>(row)); }
    bool visible(int32_t row) const { return paramVisible(static_cast<uint32_t>(row)); }

    // One frame `interval` seconds of the steady clock after the previous one.
    const pw::StyleSnapshot& frame(double interval) {
        now += interval;
        const double dt = advanceClockAt(now);
        if (pw::syncStyleColors(*this, style)) pw::updateStyleVisibility(*this, style, true, true);
        pw::updateStyleFrame(*this, style, clock, dt, width, height, snapshot);
        return snapshot;
    }

    // Drains the pending parameter events: index -> flags.
    std::map<uint32_t, uint64_t> drainEvents() { return pwtest::drainPendingEvents(*this); }

    pw::StyleParams style;
    pw::StyleClock clock;
    pw::StyleSnapshot snapshot{};
    uint32_t first = 0;
    uint32_t width = 640, height = 360;
    double now = 100.0;
};

}  // namespace pwtest
