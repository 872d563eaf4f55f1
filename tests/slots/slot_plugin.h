// A plug-in with one colour slot set between two plain parameters, driven the
// way a host drives one: values through set float, changes read back as
// parameter events.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "core/plugin.h"
#include "tests/support/pending_events.h"

namespace pwtest {

class SlotPlugin : public pw::PWPlugin {
public:
    // Distinct hues so no default matches a palette by chance.
    static constexpr float kDefaults[8][3] = {{0.00f, 0.2f, 0.9f}, {0.10f, 0.3f, 0.8f}, {0.20f, 0.4f, 0.7f},
                                              {0.30f, 0.5f, 0.6f}, {0.40f, 0.6f, 0.5f}, {0.50f, 0.7f, 0.4f},
                                              {0.60f, 0.8f, 0.3f}, {0.70f, 0.9f, 0.2f}};

    SlotPlugin()
        : PWPlugin(false),
          before(declareParam(pw::floatParam("Before", 0.5f, "Other", pw::kDisplayDecimal))),
          slots(*colorSlots(declareParam(pw::colorSlotsParam("Color Count", "Color", "Style", kDefaults)))),
          after(declareParam(pw::floatParam("After", 0.5f, "Other", pw::kDisplayDecimal))),
          lone(declareParam(pw::colorParam("Tint", 0.25f, 0.5f, 0.75f, "Other"))) {}

    void onParamChanged(uint32_t index) override { changed.push_back(index); }

    uint32_t hue(int32_t slot) const { return slots.slots[slot].hue; }
    uint32_t count() const { return slots.countParam; }

    // Host calls: a slot's colour (alpha last) and the count option.
    void setSlot(int32_t slot, float h, float s, float v, float a = 1.0f) {
        const float parts[4] = {h, s, v, a};
        for (uint32_t p = 0; p < 4; ++p) ASSERT_EQ(setFloat(hue(slot) + p, parts[p]), 0u);
    }
    void setCount(int32_t k) { ASSERT_EQ(setFloat(count(), static_cast<float>(k)), 0u); }

    // Drains the pending parameter events: index -> flags.
    std::map<uint32_t, uint64_t> drainEvents() { return pwtest::drainPendingEvents(*this); }

    uint32_t before;
    pw::ColorSlotSet& slots;
    uint32_t after, lone;
    std::vector<uint32_t> changed;
};

}  // namespace pwtest
