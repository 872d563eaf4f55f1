/*
 * Drives a plug-in's colour slots as a host would and checks the slot values, the count option,
 * the visibility and the parameter events that result. The tests go from the declared parameter
 * layout through colour conversion and slot writes to the per-frame synchronisation with a
 * palette. State carries from one frame to the next in the plug-in's slot set: the last palette,
 * the last count and two flags for host edits. Events and recorded set-float changes pile up until
 * cleared, so a test drains or clears them before the step it wants to observe.
 */
#include "core/color_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "slot_plugin.h"
#include "styles/palettes.h"

namespace pw {
namespace {

using pwtest::SlotPlugin;
using Events = std::map<uint32_t, uint64_t>;

// The palette constants are indexes into builtinPalettes, and the tests rely on the sizes and
// first colours noted here. Count expectations such as 5 for kSpaceDwarf are written out as
// literals, so reordering that table breaks them.
constexpr int32_t kComboRoyal = 1;    // 2 colours
constexpr int32_t kPsychedelic = 48;  // 8 colours, the first pure red
constexpr int32_t kRainbow7 = 49;     // 7 colours, the first pure red
constexpr int32_t kSpaceDwarf = 31;   // 5 colours
constexpr int32_t kGemstone = 36;     // 4 colours
// Must index an entry with count 0, since syncTo decides from the count whether a palette is
// custom.
constexpr int32_t kCustom = 0;
constexpr uint64_t kValue = ffgl::kEventValue;
constexpr uint64_t kShown = ffgl::kEventVisibility;

// Taking the array by reference makes the compiler insist on exactly three floats. A tolerance of
// 0 demands exact equality.
void expectRgb(const Rgb& c, const float (&want)[3], float tolerance) {
    EXPECT_NEAR(c.r, want[0], tolerance);
    EXPECT_NEAR(c.g, want[1], tolerance);
    EXPECT_NEAR(c.b, want[2], tolerance);
}

// What a style block hands over: the palette's colours, none for custom.
bool syncTo(SlotPlugin& p, int32_t palette) {
    const PaletteSet& e = builtinPalettes[palette];
    const bool custom = e.count == 0;
    // For a custom palette the set gets no colours and a count of 3; that 3 comes back as
    // lastCount in the custom first-frame test.
    return syncColorSlots(p, p.slots, palette, custom, custom ? 3 : e.count, custom ? nullptr : e.colours);
}

// Expects the palette to repeat over all eight slots: with two colours, slots 0, 2, 4 and 6 show
// the first and the odd slots the second. The palette must have at least one colour, because its
// count is the divisor, so kCustom can't be passed.
void expectSlotsShow(const SlotPlugin& p, int32_t palette) {
    const PaletteSet& e = builtinPalettes[palette];
    for (int32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        expectRgb(hsvToRgb(p, pw::ColorParam{p.hue(i)}), e.colours[i % e.count], 1e-5f);
        // Offset 3 from a slot's hue is its alpha. The comparison is exact because a loaded slot
        // is fully opaque, not merely within the match limit.
        EXPECT_EQ(p.value(p.hue(i) + 3), 1.0f);
    }
}

// Value events on the four parameters of each listed slot.
Events slotEvents(const SlotPlugin& p, std::initializer_list<int32_t> slots, uint64_t flags = kValue) {
    // Tests compare this whole map with the drained one, so an unexpected event fails them just as
    // a missing one does.
    Events out;
    for (int32_t i : slots)
        for (uint32_t k = 0; k < 4; ++k) out[p.hue(i) + k] = flags;
    return out;
}

Events allSlotEvents(const SlotPlugin& p) {
    return slotEvents(p, {0, 1, 2, 3, 4, 5, 6, 7});
}

// A plug-in synchronised once to `palette`, its events drained.
struct Synced {
    // The return value is ignored on purpose: starting from kCustom writes nothing and returns
    // false, and the tests use that start too.
    explicit Synced(int32_t palette) {
        syncTo(p, palette);
        p.drainEvents();
    }
    SlotPlugin p;
};

// ---- declaration ----

TEST(ColorSlotDeclaration, CountOptionThenFourParametersPerSlotInOneGroup) {
    SlotPlugin p;
    // The count option comes right after the plain parameter declared before it, with no group row
    // or other entry in between.
    ASSERT_EQ(p.slots.countParam, p.before + 1);
    EXPECT_STREQ(p.paramName(p.count()), "Color Count");
    EXPECT_EQ(p.paramType(p.count()), ffgl::kParamOption);
    EXPECT_EQ(p.entry(p.count()).optionCount, 9);
    EXPECT_EQ(p.value(p.count()), 0.0f);
    const char* labels[] = {"Auto", "1", "2", "3", "4", "5", "6", "7", "8"};
    // An element's index is also the colour count it stands for, with 0 as Auto, so tests can
    // compare optionIndex directly with a number of colours.
    for (uint32_t e = 0; e < 9; ++e) EXPECT_STREQ(p.elementName(p.count(), e), labels[e]);
    EXPECT_EQ(p.paramGroup(p.count()), "Style");

    // The position in this table is the offset from the slot's hue parameter: 0 hue, 1 saturation,
    // 2 brightness, 3 alpha. The other tests address parts as hue(i) + offset and depend on this
    // order.
    const struct {
        uint32_t type;
        const char* suffix;
    } parts[] = {{ffgl::kParamHue, ""},
                 {ffgl::kParamSaturation, "_Sat"},
                 {ffgl::kParamBrightness, "_Bri"},
                 {ffgl::kParamAlpha, "_Alpha"}};
    for (int32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const uint32_t h = p.hue(i);
        // Four rows per slot after the count: slot 2 has its hue at count + 1 + 8, that is count +
        // 9.
        EXPECT_EQ(h, p.count() + 1 + 4 * static_cast<uint32_t>(i));
        // The declaration passes three numbers per slot; alpha isn't among them and has to default
        // to 1.
        const float defaults[4] = {SlotPlugin::kDefaults[i][0], SlotPlugin::kDefaults[i][1],
                                   SlotPlugin::kDefaults[i][2], 1.0f};
        for (uint32_t k = 0; k < 4; ++k) {
            // The cast is needed because 'A' + i is an int. Slot 2 gives "Color C" for the hue and
            // "Color C_Sat" for the saturation.
            EXPECT_EQ(p.paramName(h + k), std::string("Color ") + static_cast<char>('A' + i) + parts[k].suffix);
            EXPECT_EQ(p.paramType(h + k), parts[k].type);
            EXPECT_EQ(p.entry(h + k).kind, static_cast<int32_t>(parts[k].type));
            EXPECT_EQ(p.entry(h + k).displayKind, kDisplayDecimal);
            EXPECT_EQ(p.value(h + k), defaults[k]);
            EXPECT_EQ(p.paramDefault(h + k), defaults[k]);
            EXPECT_EQ(p.paramGroup(h + k), "Style");
        }
    }
    // The parameter declared next starts right after the last slot's alpha, which fixes the size
    // of the set at 33 rows: one count and 8 times 4.
    EXPECT_EQ(p.after, p.hue(7) + 4);
}

TEST(ColorSlotDeclaration, SingleColourTakesFourRowsWithAlphaOne) {
    SlotPlugin p;
    ASSERT_EQ(p.lone, p.after + 1);
    // This colour is declared last, so the table ends exactly four rows after its first index.
    EXPECT_EQ(p.parameterCount(), static_cast<int32_t>(p.lone) + 4);
    EXPECT_STREQ(p.paramName(p.lone + 3), "Tint_Alpha");
    EXPECT_EQ(p.value(p.lone), 0.25f);
    EXPECT_EQ(p.value(p.lone + 1), 0.5f);
    EXPECT_EQ(p.value(p.lone + 2), 0.75f);
    EXPECT_EQ(p.value(p.lone + 3), 1.0f);
}

TEST(ColorSlotDeclaration, SetIsRegisteredSoHostChangesMarkIt) {
    SlotPlugin p;
    // The last slot is used so that the end of the registered index range is covered as well.
    p.setSlot(7, 0.9f, 0.1f, 0.1f, 0.5f);
    EXPECT_TRUE(p.slots.colorsEdited);
    EXPECT_FALSE(p.slots.countEdited);
    p.setCount(4);
    EXPECT_TRUE(p.slots.countEdited);

    SlotPlugin q;
    // These two parameters border the set on either side, so a range check that is off by one
    // would set a flag here.
    ASSERT_EQ(q.setFloat(q.before, 0.1f), 0u);
    ASSERT_EQ(q.setFloat(q.after, 0.1f), 0u);
    ASSERT_EQ(q.setFloat(q.lone, 0.1f), 0u);
    EXPECT_FALSE(q.slots.colorsEdited);
    EXPECT_FALSE(q.slots.countEdited);
}

// ---- colour conversion ----

TEST(HsvToRgb, EverySectorAndTheWrap) {
    // Odd multiples of 1/12 fall in the middle of a hue sector, where one channel is halfway. At
    // less than full saturation the lowest channel is v * (1 - s): hue 0.5, saturation 0.5 and
    // value 0.8 give 0.4 for red. Hue 1.0 must equal hue 0.
    const struct {
        float h, s, v;
        float rgb[3];
    } cases[] = {
        {0.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}},      {1.0f / 12, 1.0f, 1.0f, {1.0f, 0.5f, 0.0f}},
        {2.0f / 12, 1.0f, 1.0f, {1.0f, 1.0f, 0.0f}}, {3.0f / 12, 1.0f, 1.0f, {0.5f, 1.0f, 0.0f}},
        {5.0f / 12, 1.0f, 1.0f, {0.0f, 1.0f, 0.5f}}, {7.0f / 12, 1.0f, 1.0f, {0.0f, 0.5f, 1.0f}},
        {9.0f / 12, 1.0f, 1.0f, {0.5f, 0.0f, 1.0f}}, {11.0f / 12, 1.0f, 1.0f, {1.0f, 0.0f, 0.5f}},
        {1.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}},      {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f}},
        {0.3f, 0.0f, 0.25f, {0.25f, 0.25f, 0.25f}},  {0.7f, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    };
    SlotPlugin p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        p.setSlot(2, c.h, c.s, c.v);
        expectRgb(hsvToRgb(p, pw::ColorParam{p.hue(2)}), c.rgb, 1e-5f);
    }
}

// The first call starts at the index just past the table, so all three parts are absent. The
// second starts at the lone colour's brightness: it reads 0.75 as hue and the alpha 1.0 as
// saturation, and the absent brightness of 0 alone makes the result black.
TEST(HsvToRgb, ParametersPastTheTableReadAsZero) {
    SlotPlugin p;
    const float black[3] = {0.0f, 0.0f, 0.0f};
    expectRgb(hsvToRgb(p, pw::ColorParam{static_cast<uint32_t>(p.parameterCount())}), black, 0.0f);
    // Hue and saturation exist, brightness does not.
    expectRgb(hsvToRgb(p, pw::ColorParam{p.lone + 2}), black, 0.0f);
}

// Alpha multiplies the converted colour: green at brightness 0.8 and alpha 0.25 becomes 0.2. Index
// -3 reads slot 0 and index 12 reads slot 7 instead of reaching outside the set.
TEST(SlotColor, ScaledByAlphaAndSlotIndexClamped) {
    SlotPlugin p;
    p.setSlot(0, 0.0f, 1.0f, 1.0f, 0.5f);
    p.setSlot(7, 1.0f / 3, 1.0f, 0.8f, 0.25f);
    const float halfRed[3] = {0.5f, 0.0f, 0.0f};
    const float dimGreen[3] = {0.0f, 0.2f, 0.0f};
    expectRgb(slotColor(p, p.slots, 0), halfRed, 1e-6f);
    expectRgb(slotColor(p, p.slots, -3), halfRed, 1e-6f);
    expectRgb(slotColor(p, p.slots, 7), dimGreen, 1e-6f);
    expectRgb(slotColor(p, p.slots, 12), dimGreen, 1e-6f);
}

TEST(WriteSlotColors, RgbToHsvRoundTrips) {
    // Each hue branch, a negative hue, ties between channels, greys and
    // out-of-range channels (clamped first).
    const float colours[8][3] = {{0.9f, 0.2f, 0.1f}, {0.3f, 0.8f, 0.2f}, {0.1f, 0.4f, 0.9f}, {0.9f, 0.1f, 0.6f},
                                 {1.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}, {1.2f, -0.1f, 0.5f}};
    SlotPlugin p;
    writeSlotColors(p, p.slots, colours, 8);
    for (int32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const float h = p.value(p.hue(i));
        // Hue has to end up in [0, 1). The last colour clamps to (1, 0, 0.5), where red leads and
        // blue exceeds green, so its raw hue is -1/12 and must wrap to 11/12.
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
        float want[3];
        for (int c = 0; c < 3; ++c) want[c] = std::min(std::max(colours[i][c], 0.0f), 1.0f);
        expectRgb(hsvToRgb(p, pw::ColorParam{p.hue(i)}), want, 1e-5f);
    }
    EXPECT_EQ(p.value(p.hue(5)), 0.0f) << "grey has hue 0";
    EXPECT_EQ(p.value(p.hue(5) + 1), 0.0f) << "grey has saturation 0";
    EXPECT_EQ(p.value(p.hue(6) + 1), 0.0f) << "black has saturation 0";
}

TEST(WriteSlotColors, CyclesColoursAndRewritesOnlyDifferingOrTranslucentSlots) {
    SlotPlugin p;
    const PaletteSet& dwarf = builtinPalettes[kSpaceDwarf];
    writeSlotColors(p, p.slots, dwarf.colours, dwarf.count);
    expectSlotsShow(p, kSpaceDwarf);
    // None of the default slot colours matches the palette, so the first write touches all eight
    // slots.
    EXPECT_EQ(p.drainEvents(), allSlotEvents(p));

    writeSlotColors(p, p.slots, dwarf.colours, dwarf.count);
    EXPECT_TRUE(p.drainEvents().empty());

    // Slot C recoloured, slot E translucent but the right colour: both rewritten in full.
    p.setSlot(2, 0.9f, 0.9f, 0.9f);
    // An alpha of 0.99 still counts as a match for slotsMatch, but a rewrite restores any slot
    // whose alpha isn't 1.
    ASSERT_EQ(p.setFloat(p.hue(4) + 3, 0.99f), 0u);
    // The host calls above mark the set as edited, so both records are reset here. What the checks
    // below see then comes from writeSlotColors alone.
    p.changed.clear();
    p.slots.colorsEdited = false;
    writeSlotColors(p, p.slots, dwarf.colours, dwarf.count);
    expectSlotsShow(p, kSpaceDwarf);
    EXPECT_EQ(p.drainEvents(), slotEvents(p, {2, 4}));
    EXPECT_TRUE(p.changed.empty()) << "never through set float";
    EXPECT_FALSE(p.slots.colorsEdited);
}

TEST(WriteSlotColors, UndeclaredSetWritesNothing) {
    SlotPlugin p;
    p.drainEvents();
    // A default-constructed set has never been through declareParam, so it owns no rows in the
    // plug-in's table.
    const ColorSlotSet undeclared;
    const PaletteSet& dwarf = builtinPalettes[kSpaceDwarf];
    writeSlotColors(p, undeclared, dwarf.colours, dwarf.count);
    EXPECT_EQ(p.value(p.before), 0.5f);
    EXPECT_TRUE(p.drainEvents().empty());
}

TEST(SlotsMatch, ChannelToleranceAndOpacity) {
    const struct {
        const char* what;
        float brightnessDelta;
        float alpha;
        bool match;
    } cases[] = {
        {"exact", 0.0f, 1.0f, true},
        {"within 3.5/255", -0.013f, 1.0f, true},
        {"beyond 3.5/255", -0.015f, 1.0f, false},
        {"alpha at the limit", 0.0f, 0.985f, true},
        {"alpha below the limit", 0.0f, 0.984f, false},
    };
    // With two colours, slot 3 takes colour 3 % 2 = 1, which is white.
    const PaletteSet& mono = builtinPalettes[62];  // black, white
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlotPlugin p;
        writeSlotColors(p, p.slots, mono.colours, mono.count);
        // Confirms the starting point, so a mismatch further down can only come from the change
        // made to slot D.
        ASSERT_TRUE(slotsMatch(p, p.slots, mono.colours, mono.count));
        // Slot D is white: lowering its brightness moves every channel by the delta.
        ASSERT_EQ(p.setFloat(p.hue(3) + 2, 1.0f + c.brightnessDelta), 0u);
        ASSERT_EQ(p.setFloat(p.hue(3) + 3, c.alpha), 0u);
        EXPECT_EQ(slotsMatch(p, p.slots, mono.colours, mono.count), c.match);
    }
}

// ---- count and visibility ----

TEST(ColorCount, ChoiceOrFallbackClampedToOneToEight) {
    // Choice 0 is Auto and takes the fallback, limited to 1 to 8: 0 becomes 1 and 12 becomes 8. A
    // pinned choice wins over the fallback, so 3 with fallback 5 stays 3.
    const struct { int32_t choice, fallback, want; } cases[] = {{0, 5, 5}, {0, 0, 1}, {0, 12, 8}, {3, 5, 3}, {8, 2, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.fallback);
        SlotPlugin p;
        p.setCount(c.choice);
        EXPECT_EQ(colorCount(p, p.slots, c.fallback), c.want);
    }
    SlotPlugin p;
    // With an undeclared set there is no count option to read, so the fallback is used, under the
    // same lower limit.
    EXPECT_EQ(colorCount(p, ColorSlotSet{}, 0), 1);
    EXPECT_EQ(colorCount(p, ColorSlotSet{}, 6), 6);
}

TEST(SetSlotVisible, HueParameterOnlyAndValuesAnnouncedWhenShownAgain) {
    SlotPlugin p;
    setSlotVisible(p, p.slots, 2, false, true);
    EXPECT_FALSE(p.paramVisible(p.hue(2)));
    EXPECT_TRUE(p.paramVisible(p.hue(2) + 1));
    // Hiding announces one visibility change and no values.
    EXPECT_EQ(p.drainEvents(), (Events{{p.hue(2), kShown}}));

    setSlotVisible(p, p.slots, 2, true, true);
    EXPECT_TRUE(p.paramVisible(p.hue(2)));
    Events shown = slotEvents(p, {2});
    // Showing the slot again sends values for all four parts; the hue's single pending event
    // carries the visibility flag as well.
    shown[p.hue(2)] |= kShown;
    EXPECT_EQ(p.drainEvents(), shown);

    setSlotVisible(p, p.slots, 2, true, true);  // already shown
    EXPECT_TRUE(p.drainEvents().empty());

    // With the last argument false the visibility still changes, but no event is raised in either
    // direction.
    setSlotVisible(p, p.slots, 5, false, false);
    EXPECT_FALSE(p.paramVisible(p.hue(5)));
    setSlotVisible(p, p.slots, 5, true, false);
    EXPECT_TRUE(p.paramVisible(p.hue(5)));
    EXPECT_TRUE(p.drainEvents().empty());
}

TEST(SetSlotVisible, IgnoresSlotsOutsideTheSetAndUndeclaredSets) {
    SlotPlugin p;
    // The nearest indexes outside the valid range 0 to 7.
    for (int32_t i : {-1, 8}) setSlotVisible(p, p.slots, i, false, true);
    setSlotVisible(p, ColorSlotSet{}, 0, false, true);
    for (int32_t i = 0; i < p.parameterCount(); ++i) EXPECT_TRUE(p.paramVisible(static_cast<uint32_t>(i)));
    EXPECT_TRUE(p.drainEvents().empty());
}

// ---- synchronisation ----

TEST(SyncColorSlots, FirstFrameLoadsThePaletteThenStaysQuiet) {
    SlotPlugin p;
    // The result is true when the call wrote something, slots or count, and false on a quiet
    // frame.
    EXPECT_TRUE(syncTo(p, kSpaceDwarf));
    expectSlotsShow(p, kSpaceDwarf);  // palette colours 1, 2, 3, 4, 5, 1, 2, 3
    EXPECT_EQ(p.optionIndex(p.count()), 0);
    EXPECT_EQ(p.slots.lastCount, 5);
    EXPECT_EQ(p.drainEvents(), allSlotEvents(p));
    // The plug-in's own writes must not come back through onParamChanged, or they would look like
    // host edits.
    EXPECT_TRUE(p.changed.empty());

    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(syncTo(p, kSpaceDwarf));
    EXPECT_TRUE(p.drainEvents().empty());
    EXPECT_EQ(p.optionIndex(p.count()), 0);
}

// The early edit sets colorsEdited. On a later frame that would pin the count at 5; on the first
// one the palette must win.
TEST(SyncColorSlots, FirstFrameIgnoresEditsMadeBeforeIt) {
    SlotPlugin p;
    p.setSlot(1, 0.5f, 0.5f, 0.5f);  // e.g. a saved composition's values
    EXPECT_TRUE(syncTo(p, kSpaceDwarf));
    EXPECT_EQ(p.optionIndex(p.count()), 0) << "loaded over, not pinned";
    expectSlotsShow(p, kSpaceDwarf);
}

TEST(SyncColorSlots, CustomPaletteOnTheFirstFrameWritesNothing) {
    SlotPlugin p;
    EXPECT_FALSE(syncTo(p, kCustom));
    EXPECT_TRUE(p.drainEvents().empty());
    EXPECT_EQ(p.value(p.hue(0)), SlotPlugin::kDefaults[0][0]);
    EXPECT_EQ(p.slots.lastCount, 3);
}

TEST(SyncColorSlots, SmallSlotEditKeepsAutoAndSurvives) {
    Synced s(kSpaceDwarf);
    SlotPlugin& p = s.p;
    // Lowering brightness by 0.01 moves a channel by at most 0.01, about 2.6/255, which is under
    // the 3.5/255 limit of slotsMatch.
    const float edited = p.value(p.hue(1) + 2) - 0.01f;
    ASSERT_EQ(p.setFloat(p.hue(1) + 2, edited), 0u);
    for (int frame = 0; frame < 2; ++frame) EXPECT_FALSE(syncTo(p, kSpaceDwarf));
    EXPECT_EQ(p.optionIndex(p.count()), 0);
    EXPECT_EQ(p.value(p.hue(1) + 2), edited);
    // An empty queue also shows that the host's own set float raises no value event.
    EXPECT_TRUE(p.drainEvents().empty());
}

TEST(SyncColorSlots, LargerEditPinsTheCountInTheSameFrame) {
    const struct {
        const char* what;
        uint32_t offset;  // within the slot
        float value;
    } edits[] = {{"hue", 0, 0.1f}, {"alpha below 0.985", 3, 0.9f}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        Synced s(kSpaceDwarf);
        SlotPlugin& p = s.p;
        ASSERT_EQ(p.setFloat(p.hue(1) + e.offset, e.value), 0u);
        p.changed.clear();

        EXPECT_TRUE(syncTo(p, kSpaceDwarf));
        // The pin stores the palette's colour count, 5 here, in place of Auto. The slots keep
        // their values, so the count is the only event.
        EXPECT_EQ(p.optionIndex(p.count()), 5);
        EXPECT_EQ(p.drainEvents(), (Events{{p.count(), kValue}}));
        EXPECT_TRUE(p.changed.empty());
        EXPECT_FALSE(p.slots.countEdited) << "the pin is the plug-in's, not the user's";

        // Later frames must leave the edited slot alone, although it no longer matches the
        // palette.
        for (int frame = 0; frame < 2; ++frame) EXPECT_FALSE(syncTo(p, kSpaceDwarf));
        EXPECT_EQ(p.value(p.hue(1) + e.offset), e.value);
        EXPECT_EQ(p.slots.lastCount, 5);
        EXPECT_TRUE(p.drainEvents().empty());
    }
}

TEST(SyncColorSlots, AlphaJustUnderOneIsNoEditButIsResetByTheNextRewrite) {
    Synced s(kPsychedelic);
    SlotPlugin& p = s.p;
    ASSERT_EQ(p.setFloat(p.hue(0) + 3, 0.99f), 0u);
    EXPECT_FALSE(syncTo(p, kPsychedelic));
    EXPECT_EQ(p.optionIndex(p.count()), 0);
    EXPECT_EQ(p.value(p.hue(0) + 3), 0.99f);

    // Rainbow 7 starts with the same red: slot A's colour already matches.
    EXPECT_TRUE(syncTo(p, kRainbow7));
    expectSlotsShow(p, kRainbow7);
    // Since the red is the same in both palettes, only the alpha of 0.99 can have caused this
    // rewrite.
    EXPECT_EQ(p.drainEvents().count(p.hue(0) + 3), 1u);
}

TEST(SyncColorSlots, AnotherBuiltInPaletteAtAutoLoadsItsColours) {
    Synced s(kSpaceDwarf);
    SlotPlugin& p = s.p;
    EXPECT_TRUE(syncTo(p, kComboRoyal));
    expectSlotsShow(p, kComboRoyal);
    EXPECT_EQ(p.optionIndex(p.count()), 0);
    EXPECT_EQ(p.slots.lastPalette, kComboRoyal);
    EXPECT_EQ(p.slots.lastCount, 2);
    // No slot shows the same colour under both palettes, so all eight are rewritten.
    EXPECT_EQ(p.drainEvents(), allSlotEvents(p));
    EXPECT_TRUE(p.changed.empty());
}

TEST(SyncColorSlots, BuiltInPaletteAfterAPinnedCountReturnsToAuto) {
    // A count of 1 as well as a larger one: every pinned count returns to Auto.
    for (const auto& [from, count] : {std::pair{kSpaceDwarf, 5}, {kCustom, 5}, {kSpaceDwarf, 1}}) {
        SCOPED_TRACE(std::to_string(from) + " count " + std::to_string(count));
        Synced s(from);
        SlotPlugin& p = s.p;
        p.setCount(count);
        // This frame uses up the count edit. Without it, the palette change below would share a
        // frame with the edit, and the count would then stay pinned.
        syncTo(p, from);
        p.drainEvents();
        p.changed.clear();

        EXPECT_TRUE(syncTo(p, kComboRoyal));
        EXPECT_EQ(p.optionIndex(p.count()), 0);
        expectSlotsShow(p, kComboRoyal);
        Events want = allSlotEvents(p);
        want[p.count()] = kValue;
        EXPECT_EQ(p.drainEvents(), want);
        EXPECT_TRUE(p.changed.empty());
    }
}

TEST(SyncColorSlots, CustomPaletteAtAutoKeepsTheCountInUse) {
    Synced s(kSpaceDwarf);
    SlotPlugin& p = s.p;
    EXPECT_TRUE(syncTo(p, kCustom));
    // The pinned 5 comes from lastCount, not from the 3 that syncTo passes for a custom palette.
    // No slot is rewritten, so the previous colours remain as the starting point.
    EXPECT_EQ(p.optionIndex(p.count()), 5);
    EXPECT_EQ(p.drainEvents(), (Events{{p.count(), kValue}}));
    EXPECT_TRUE(p.changed.empty());
    EXPECT_FALSE(syncTo(p, kCustom));
}

TEST(SyncColorSlots, CustomPaletteWithAPinnedCountChangesNothing) {
    Synced s(kSpaceDwarf);
    SlotPlugin& p = s.p;
    p.setCount(4);
    syncTo(p, kSpaceDwarf);
    p.drainEvents();
    EXPECT_FALSE(syncTo(p, kCustom));
    EXPECT_EQ(p.optionIndex(p.count()), 4);
    EXPECT_TRUE(p.drainEvents().empty());
    // The pinned 4 stays the count in use, taking precedence over the 3 handed over with the
    // custom palette.
    EXPECT_EQ(p.slots.lastCount, 4);
}

// An edit in the same frame suppresses the automatic count changes of the tests above, and the
// count as it stands then decides. At Auto a built-in palette loads, even over the edited slot;
// with a pinned count nothing loads and the slots stay.
TEST(SyncColorSlots, PaletteChangeInTheFrameOfAnEditLeavesTheCountAlone) {
    const struct {
        const char* what;
        int32_t pinned;     // count before, 0 = Auto
        // The marker is -1 because 0 is a real choice, the return to Auto.
        int32_t countEdit;  // -1 = a slot edit instead
        int32_t to;
        int32_t wantCount;
        bool loads;
    } cases[] = {
        {"slot edit, built-in at Auto", 0, -1, kComboRoyal, 0, true},
        {"slot edit, custom at Auto", 0, -1, kCustom, 0, false},
        {"slot edit, built-in pinned", 5, -1, kComboRoyal, 5, false},
        {"count set to 3, built-in", 0, 3, kComboRoyal, 3, false},
        {"count set back to Auto, built-in", 5, 0, kGemstone, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Synced s(kSpaceDwarf);
        SlotPlugin& p = s.p;
        if (c.pinned != 0) {
            p.setCount(c.pinned);
            // Settles the pin in a frame of its own, so the edit below is the only one pending
            // when the palette changes.
            syncTo(p, kSpaceDwarf);
        }
        if (c.countEdit < 0)
            p.setSlot(6, 0.55f, 0.5f, 0.5f);
        else
            p.setCount(c.countEdit);
        p.drainEvents();

        EXPECT_EQ(syncTo(p, c.to), c.loads);
        EXPECT_EQ(p.optionIndex(p.count()), c.wantCount);
        EXPECT_EQ(p.drainEvents().count(p.count()), 0u) << "the count is never written";
        if (c.loads) {
            expectSlotsShow(p, c.to);
        } else if (c.countEdit < 0) {
            EXPECT_EQ(p.value(p.hue(6)), 0.55f) << "the edit stays";
        }
        // The palette is recorded even when nothing was loaded; otherwise the next frame would see
        // the same change again, this time without an edit.
        EXPECT_EQ(p.slots.lastPalette, c.to);
        // Both flags are used up by the frame, so one edit can't influence later ones.
        EXPECT_FALSE(p.slots.colorsEdited || p.slots.countEdited);
    }
}

TEST(SyncColorSlots, CountBackToAutoReloadsTheSamePalette) {
    Synced s(kSpaceDwarf);
    SlotPlugin& p = s.p;
    p.setSlot(0, 0.55f, 0.5f, 0.5f);
    // The edited first slot pins the count at 5, which gives the return to Auto below something to
    // undo.
    ASSERT_TRUE(syncTo(p, kSpaceDwarf));
    ASSERT_EQ(p.optionIndex(p.count()), 5);

    p.setCount(0);
    // The palette index is unchanged here, so the count edit alone triggers the reload, and the
    // edited slot is overwritten.
    EXPECT_TRUE(syncTo(p, kSpaceDwarf));
    EXPECT_EQ(p.optionIndex(p.count()), 0);
    expectSlotsShow(p, kSpaceDwarf);
}

TEST(SyncColorSlots, UndeclaredSetIsNeverSynchronised) {
    SlotPlugin p;
    p.drainEvents();
    ColorSlotSet undeclared;
    const PaletteSet& dwarf = builtinPalettes[kSpaceDwarf];
    EXPECT_FALSE(syncColorSlots(p, undeclared, kSpaceDwarf, false, dwarf.count, dwarf.colours));
    // The set must not be marked as initialised, because no first frame has taken place for it.
    EXPECT_FALSE(undeclared.initialised);
    EXPECT_TRUE(p.drainEvents().empty());
    EXPECT_EQ(p.value(p.before), 0.5f);
}

}  // namespace
}  // namespace pw
