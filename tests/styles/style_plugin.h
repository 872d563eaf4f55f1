// A plug-in carrying the style block behind one parameter of its own (so block
// indices are not host indices), wired the way both plug-in classes wire it:
// custom texts and visibility from the block, and a frame that advances the
// clock, syncs the colour slots and builds the snapshot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/plugin.h"
#include "styles/style_clock.h"
#include "styles/style_params.h"
#include "tests/support/pending_events.h"

namespace pwtest {

// An option's host value.
template <class E>
constexpr float optionValue(E choice) {
    return static_cast<float>(pw::toInt(choice));
}

// A row set to a host value, for tables of settings.
using Setting = std::pair<pw::StyleParam, float>;

class StylePlugin : public pw::PWPlugin {
public:
    explicit StylePlugin(const char* paletteName = "Palette")
        : PWPlugin(false),
          table(pw::styleParamTable(paletteName)),
          first((declareParam(pw::floatParam("Before", 0.5f, "Other", pw::kDisplayDecimal)), declareParams(table))),
          block(*this, table, first) {
        pw::updateStyleVisibility(*this, block, true, false);
    }

    std::string customDisplay(uint32_t index, float v) override {
        return pw::styleParamDisplay(*this, block, index, v).value_or("");
    }
    void onParamChanged(uint32_t index) override {
        if (pw::isStyleVisibilityParam(block, index)) pw::updateStyleVisibility(*this, block, true, true);
    }

    // The host index of a row's first parameter.
    uint32_t at(pw::StyleParam row) const { return block.index(row); }
    // Color Count and Color A to Color H.
    const pw::ColorSlotSet& slots() const { return block.slots(); }

    // Host calls by row.
    void set(pw::StyleParam row, float v) { set(at(row), v); }
    void apply(const std::vector<Setting>& settings) {
        for (const auto& [row, v] : settings) set(row, v);
    }
    void press(pw::StyleParam row) {
        set(row, 1.0f);
        set(row, 0.0f);
    }
    std::string display(pw::StyleParam row) { return parameterDisplay(at(row)); }
    bool visible(pw::StyleParam row) const { return paramVisible(at(row)); }

    // Host calls by host index, for the slots' parameters (pw::ColorParam).
    void set(uint32_t index, float v) { ASSERT_EQ(setFloat(index, v), 0u); }
    bool visible(uint32_t index) const { return paramVisible(index); }

    // One frame `interval` seconds of the steady clock after the previous one.
    const pw::StyleSnapshot& frame(double interval) {
        now += interval;
        const double dt = advanceClockAt(now);
        if (pw::syncStyleColors(*this, block)) pw::updateStyleVisibility(*this, block, true, true);
        pw::updateStyleFrame(*this, block, clock, dt, width, height, snapshot);
        return snapshot;
    }

    // Drains the pending parameter events: index -> flags.
    std::map<uint32_t, uint64_t> drainEvents() { return pwtest::drainPendingEvents(*this); }

    const pw::ParamTable<pw::StyleParam> table;  // the block's rows, with the palette row's name
    const uint32_t first;
    const pw::StyleBlock block;
    pw::StyleClock clock;
    pw::StyleSnapshot snapshot{};
    uint32_t width = 640, height = 360;
    double now = 100.0;
};

}  // namespace pwtest
