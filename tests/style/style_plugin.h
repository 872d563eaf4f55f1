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

// The host index of every row of a declared block, by row, as the tests
// address the block's parameters.
struct StyleIndices {
    explicit StyleIndices(const pw::StyleBlock& b)
        : style(at(b, pw::StyleParam::Style)),
          palette(at(b, pw::StyleParam::Palette)),
          colors(at(b, pw::StyleParam::Colors)),
          slots{b.slots()},
          mode(at(b, pw::StyleParam::Mode)),
          layout(at(b, pw::StyleParam::Layout)),
          speed(at(b, pw::StyleParam::Speed)),
          direction(at(b, pw::StyleParam::Direction)),
          bpmSync(at(b, pw::StyleParam::BpmSync)),
          spin(at(b, pw::StyleParam::Spin)),
          reverse(at(b, pw::StyleParam::Reverse)),
          restart(at(b, pw::StyleParam::Restart)),
          scale(at(b, pw::StyleParam::Scale)),
          angle(at(b, pw::StyleParam::Angle)),
          softness(at(b, pw::StyleParam::Softness)),
          count(at(b, pw::StyleParam::Count)),
          bands(at(b, pw::StyleParam::Bands)),
          blend(at(b, pw::StyleParam::Blend)),
          gap(at(b, pw::StyleParam::Gap)),
          tail(at(b, pw::StyleParam::Tail)),
          ledPixels(at(b, pw::StyleParam::LedPixels)),
          stripPos(at(b, pw::StyleParam::StripPos)),
          stripSize(at(b, pw::StyleParam::StripSize)),
          centerX(at(b, pw::StyleParam::CenterX)),
          centerY(at(b, pw::StyleParam::CenterY)) {}

    struct Slots {
        explicit Slots(const pw::ColorSlotSet& set) : countParam(static_cast<int32_t>(set.countParam)) {
            for (int32_t i = 0; i < pw::kColorSlotCount; ++i) hueParam[i] = static_cast<int32_t>(set.slots[i].hue);
        }
        int32_t countParam;
        int32_t hueParam[pw::kColorSlotCount] = {};
    };

    int32_t style, palette, colors;
    Slots slots;
    int32_t mode, layout, speed, direction, bpmSync, spin, reverse, restart, scale, angle, softness, count, bands,
        blend, gap, tail, ledPixels, stripPos, stripSize, centerX, centerY;

private:
    static int32_t at(const pw::StyleBlock& b, pw::StyleParam row) { return static_cast<int32_t>(b.index(row)); }
};

class StylePlugin : public pw::PWPlugin {
public:
    explicit StylePlugin(const char* paletteName = "Palette")
        : PWPlugin(false),
          table(pw::styleParamTable(paletteName)),
          first((declareParam(pw::floatParam("Before", 0.5f, "Other", pw::kDisplayDecimal)), declareParams(table))),
          block(*this, table, first),
          style(block) {
        pw::updateStyleVisibility(*this, block, true, false);
    }

    std::string customDisplay(uint32_t index, float v) override {
        return pw::styleParamDisplay(*this, block, index, v).value_or("");
    }
    void onParamChanged(uint32_t index) override {
        if (pw::isStyleVisibilityParam(block, index)) pw::updateStyleVisibility(*this, block, true, true);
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
        if (pw::syncStyleColors(*this, block)) pw::updateStyleVisibility(*this, block, true, true);
        pw::updateStyleFrame(*this, block, clock, dt, width, height, snapshot);
        return snapshot;
    }

    // Drains the pending parameter events: index -> flags.
    std::map<uint32_t, uint64_t> drainEvents() { return pwtest::drainPendingEvents(*this); }

    const pw::ParamTable<pw::StyleParam> table;  // the block's rows, with the palette row's name
    const uint32_t first;
    const pw::StyleBlock block;
    const StyleIndices style;
    pw::StyleClock clock;
    pw::StyleSnapshot snapshot{};
    uint32_t width = 640, height = 360;
    double now = 100.0;
};

}  // namespace pwtest
