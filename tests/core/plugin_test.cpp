// The parameter table's rules that a host cannot reach through plugMain
// alone: wrong-kind calls, event latches, and which changes mark a colour
// slot set as edited.
#include <gtest/gtest.h>

#include <vector>

#include "core/plugin.h"

namespace {

class TablePlugin : public pw::PWPlugin {
public:
    TablePlugin()
        : PWPlugin(false),
          level(declareParam(pw::floatParam("Level", 0.5f, "G", pw::kDisplayDecimal))),
          button(declareParam(pw::eventParam("Button", "G"))),
          text(declareParam(pw::textParam("Text", nullptr, "G"))),
          set(*colorSlots(declareParam(pw::colorSlotsParam("Count", "Slot", "G", kSlotDefaults)))),
          after(declareParam(pw::floatParam("After", 0.0f, "G", pw::kDisplayDecimal))) {}
    void onParamChanged(uint32_t index) override { changed.push_back(index); }

    static constexpr float kSlotDefaults[8][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1},
                                                  {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Members are initialised in this order, whatever the constructor's list says, so it fixes the
    // order of the parameters in the table. Keep after behind set: the slot test reaches it by
    // counting on from slot H.
    uint32_t level, button, text;
    pw::ColorSlotSet& set;
    uint32_t after;
    std::vector<uint32_t> changed;
};

TEST(ParamTable, WrongKindCallsFail) {
    TablePlugin p;
    EXPECT_EQ(p.setText(p.level, "x"), ffgl::kFailure);
    EXPECT_EQ(p.setFloat(p.text, 0.5f), ffgl::kFailure);
    // Index 99 lies beyond the declared parameters, and the reads answer it with a neutral value.
    EXPECT_EQ(p.getFloat(99), 0.0f);
    EXPECT_STREQ(p.getText(99), "");
    EXPECT_STREQ(p.getText(p.text), "") << "a null default text counts as empty";
    EXPECT_EQ(p.optionIndex(99), 0);
    EXPECT_FALSE(p.takeEvent(99));
}

TEST(ParamTable, EventLatchesOnRisingEdges) {
    TablePlugin p;
    int latched = 0;
    for (float v : {1.0f, 1.0f, 0.0f, 1.0f}) {
        // Taking the events after each write empties the latch, so the count shows rising edges:
        // 1, 1, 0, 1 rises at the first and the last value.
        p.setFloat(p.button, v);
        while (p.takeEvent(p.button)) ++latched;
    }
    EXPECT_EQ(latched, 2);
    EXPECT_FALSE(p.takeEvent(p.button));
}

TEST(ParamTable, SameValueChangesNothing) {
    TablePlugin p;
    p.setFloat(p.level, 0.5f);
    // 0.0 is the hue that kSlotDefaults gives each slot, just as 0.5 is Level's default, so
    // neither write is a change.
    p.setFloat(p.set.slots[0].hue, 0.0f);
    EXPECT_TRUE(p.changed.empty());
    EXPECT_FALSE(p.set.colorsEdited);
    p.setFloat(p.level, 0.25f);
    EXPECT_EQ(p.changed, std::vector<uint32_t>{p.level});
}

TEST(ParamTable, SlotAndCountEditsMarkTheSet) {
    struct Case {
        int offsetFromLastHue;  // relative to slot H's hue index
        bool colorsEdited;
    };
    // Every parameter of slots A to H marks colours; the one after H's alpha does not.
    for (const Case c : {Case{0, true}, {3, true}, {4, false}}) {
        // A fresh plugin for each case, because a mark set by one case would hide a missing one in
        // the next. Offset 3 is slot H's alpha and offset 4 the After parameter, whose default 0
        // makes 0.7 a real change.
        TablePlugin p;
        const auto index = p.set.slots[7].hue + c.offsetFromLastHue;
        p.setFloat(index, 0.7f);
        EXPECT_EQ(p.set.colorsEdited, c.colorsEdited) << c.offsetFromLastHue;
        EXPECT_FALSE(p.set.countEdited);
    }
    TablePlugin p;
    p.setFloat(p.set.slots[0].hue + 1, 0.3f);
    EXPECT_TRUE(p.set.colorsEdited) << "slot A's saturation";
    p.setFloat(p.set.countParam, 2.0f);
    EXPECT_TRUE(p.set.countEdited);
}

TEST(ParamTable, WrittenValuesBypassSetFloat) {
    TablePlugin p;
    p.writeValue(p.set.slots[2].hue, 0.4f);
    EXPECT_EQ(p.value(p.set.slots[2].hue), 0.4f);
    EXPECT_TRUE(p.changed.empty());
    EXPECT_FALSE(p.set.colorsEdited);
    ParamEventStruct events[4] = {};
    // writeValue skips onParamChanged and the edit mark but still queues a value event. Room for
    // four events lets a surplus one show up in the count.
    ASSERT_EQ(p.collectEvents(events, 4), 1u);
    EXPECT_EQ(events[0].ParameterNumber, p.set.slots[2].hue);
    EXPECT_EQ(events[0].eventFlags, ffgl::kEventValue);
}

}  // namespace
