// Program keys as data: packed from the declared fields, read back, described
// and turned into a preamble, for the effect's key (its own fields and the
// styles unit's) and the source's.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "effect/effect_program.h"
#include "styles/style_program.h"

namespace {

using pw::EffectKey;
using pw::EffectProgramKey;
using pw::StyleKey;

// Gives each field its largest legal value. A Set field holds a bit mask, so 5 members give 31,
// while any other field with 5 values gives 4.
EffectProgramKey everyFieldAtItsLast() {
    EffectProgramKey k;
    for (size_t i = 0; i < EffectProgramKey::kFields; ++i) {
        const pw::KeyDomain& d = EffectProgramKey::fields()[i].domain;
        // The cast relies on EffectKey enumerators numbering the fields in the same order as
        // fields().
        k.set(static_cast<EffectKey>(i), d.kind == pw::KeyDomainKind::Set ? (1u << d.values) - 1u : d.values - 1u);
    }
    return k;
}

// Full fields expose one that is packed too narrow or overlaps its neighbour. Setting one field at
// a time then shows that its value comes back from its own place. The generic key is a reserved
// value, so neither form may pack to it.
TEST(ProgramKey, EveryFieldReadsBackFromThePackedForm) {
    const EffectProgramKey k = everyFieldAtItsLast();
    const EffectProgramKey back = EffectProgramKey::unpack(k.packed());
    EXPECT_TRUE(back == k);
    for (size_t i = 0; i < EffectProgramKey::kFields; ++i) {
        EffectProgramKey one;
        one.set(static_cast<EffectKey>(i), 1u);
        EXPECT_EQ(EffectProgramKey::unpack(one.packed()).get(static_cast<EffectKey>(i)), 1u) << i;
        EXPECT_NE(one.packed(), pw::kGenericProgramKey);
    }
    EXPECT_NE(k.packed(), pw::kGenericProgramKey);
}

TEST(ProgramKey, KeysThatDifferInOneFieldPackDifferently) {
    // The all-zero key is in the set from the start, so a field whose value never reached the
    // packed form would collide with it and make insert report false.
    std::set<uint64_t> seen = {EffectProgramKey{}.packed()};
    for (size_t i = 0; i < EffectProgramKey::kFields; ++i) {
        EffectProgramKey k;
        k.set(static_cast<EffectKey>(i), 1u);
        EXPECT_TRUE(seen.insert(k.packed()).second) << EffectProgramKey::fields()[i].name;
        EXPECT_TRUE(k != EffectProgramKey{});
    }
}

TEST(ProgramKey, AValueOutsideItsFieldIsStoredAsZero) {
    pw::ProgramKey<StyleKey> k;
    // Style values run from 0 to the count less one, so the count itself is the first one outside.
    k.set(StyleKey::Style, static_cast<uint32_t>(pw::enumCount<pw::Style>()));
    k.set(StyleKey::BlurSamples, static_cast<uint32_t>(pw::kMaxBlurSamples + 1));
    EXPECT_EQ(k.get(StyleKey::Style), 0u);
    EXPECT_EQ(k.get(StyleKey::BlurSamples), 0u);
}

TEST(ProgramKey, DescribeNamesEveryFieldByItsValues) {
    EffectProgramKey k;
    // Stages is a mask with one bit per stage, and the description lists the names of the set
    // bits. Fields left alone are described too, by the name of their zero value.
    k.set(EffectKey::Stages, 1u << toInt(pw::Stage::Invert) | 1u << toInt(pw::Stage::Gamma));
    k.set(EffectKey::MapMode, pw::MapMode::Duotone);
    k.set(EffectKey::Style, pw::Style::SevenColor);
    k.set(EffectKey::BlurSamples, 3u);
    EXPECT_EQ(EffectProgramKey::describe("effect", k.packed()),
              "effect: stages invert gamma; map mode Duotone; source off; apply Colorize; flat Off; style 7 Color; "
              "mode Run; layout Full; led pixels off; blur samples 3");
    EXPECT_EQ(EffectProgramKey::describe("effect", pw::kGenericProgramKey), "effect: generic");
}

TEST(ProgramKey, ThePreambleDefinesEverySwitchAsTheValueOrTheUniform) {
    pw::ProgramKey<StyleKey> k;
    k.set(StyleKey::Flat, pw::Flat::Strip);
    k.set(StyleKey::Layout, pw::Layout::Circle);
    // A specific key turns each switch into a number, here 4 for Circle, and unset fields become
    // 0. The generic key puts the uniform's name in the same place, so one shader text serves
    // both.
    EXPECT_EQ(pw::ProgramKey<StyleKey>::preamble(k.packed()),
              "#define FLAT 2\n#define STYLE 0\n#define MODE 0\n#define LAYOUT 4\n#define LED_PIXELS 0\n"
              "#define BLUR_SAMPLES 0\n");
    EXPECT_EQ(pw::ProgramKey<StyleKey>::preamble(pw::kGenericProgramKey),
              "#define FLAT uFlat\n#define STYLE uStyle\n#define MODE uMode\n#define LAYOUT uLayout\n"
              "#define LED_PIXELS uLed\n#define BLUR_SAMPLES uBlurN\n");
}

// The two keys number their fields differently: Style comes second in the style key but after the
// effect's own fields in the effect key. A copy by position would fill the wrong fields. The
// target starts at zero, so the non-zero values read back can only come from the copy.
TEST(ProgramKey, TheEffectKeyCarriesTheStyleFieldsByName) {
    pw::ProgramKey<StyleKey> style;
    style.set(StyleKey::Style, pw::Style::SevenColor);
    style.set(StyleKey::Mode, pw::Mode::Chase);
    style.set(StyleKey::LedPixels, 1u);
    EffectProgramKey k;
    pw::copyStyleFields(style, k);
    EXPECT_EQ(k.get(EffectKey::Style), static_cast<uint32_t>(toInt(pw::Style::SevenColor)));
    EXPECT_EQ(k.get(EffectKey::Mode), static_cast<uint32_t>(toInt(pw::Mode::Chase)));
    EXPECT_EQ(k.get(EffectKey::LedPixels), 1u);
}

}  // namespace
