// The shaders' definitions are generated from the C++ lists by the build: every
// enumerator arrives as PREFIX_NAME with its C++ value, every listed uniform is
// declared once with its type and size. A list entry the generator misread
// would shift the numbers after it silently; this reads them back.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>

#include "effect/effect_enums.h"
#include "effect/effect_program.h"
#include "effect/effect_uniforms.h"
#include "styles/style_enums.h"
#include "styles/style_program.h"
#include "styles/style_uniforms.h"
#include "tests/shaders/probe_fragment.h"

namespace {

// "ComboSplit" -> "COMBO_SPLIT", "StripH" -> "STRIP_H".
std::string upperSnake(const std::string& camel) {
    std::string out;
    for (size_t i = 0; i < camel.size(); ++i) {
        const char c = camel[i];
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            !std::isupper(static_cast<unsigned char>(camel[i - 1])))
            out += '_';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Every "#define NAME value" line of the assembled text.
std::map<std::string, std::string> defines() {
    std::map<std::string, std::string> out;
    std::istringstream lines(kProbeFragmentGlsl);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string directive, name, value;
        if (words >> directive >> name >> value && directive == "#define") out[name] = value;
    }
    return out;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

template <class E>
void expectEnum(const std::map<std::string, std::string>& defs, const char* prefix) {
    SCOPED_TRACE(prefix);
    const auto& names = pw::enumNames<E>();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string name = std::string(prefix) + "_" + upperSnake(names[i]);
        ASSERT_TRUE(defs.count(name)) << name;
        EXPECT_EQ(defs.at(name), std::to_string(i)) << name;
    }
    ASSERT_TRUE(defs.count(std::string(prefix) + "_COUNT"));
    EXPECT_EQ(defs.at(std::string(prefix) + "_COUNT"), std::to_string(pw::enumCount<E>()));
}

TEST(GlslDefinitions, EveryEnumeratorArrivesWithItsValue) {
    const auto defs = defines();
    expectEnum<pw::Style>(defs, "STYLE");
    expectEnum<pw::Mode>(defs, "MODE");
    expectEnum<pw::Layout>(defs, "LAYOUT");
    expectEnum<pw::Direction>(defs, "DIRECTION");
    expectEnum<pw::BpmSync>(defs, "BPM_SYNC");
    expectEnum<pw::SourceColor>(defs, "SOURCE_COLOR");
    expectEnum<pw::Apply>(defs, "APPLY");
    expectEnum<pw::MapMode>(defs, "MAP_MODE");
    expectEnum<pw::Stage>(defs, "STAGE");
    expectEnum<pw::Flat>(defs, "FLAT");
    ASSERT_TRUE(defs.count("MAX_BLUR_SAMPLES"));
    EXPECT_EQ(defs.at("MAX_BLUR_SAMPLES"), std::to_string(pw::kMaxBlurSamples));
}

struct Uniform {
    const char* type;
    const char* name;
    int size;
};

#define PW_TEST_UNIFORM(type, name, size) Uniform{#type, #name, size},
// A key field's uniform is the generic program's int.
#define PW_TEST_KEY_UNIFORM(name, uniform, domain) Uniform{"int", #uniform, 1},
// A stage's uniform is the float its control rows feed; null where it has none.
#define PW_TEST_STAGE_UNIFORM(name, label, uniform) Uniform{"float", uniform, 1},
constexpr Uniform kListed[] = {PW_UNIFORMS_STYLE(PW_TEST_UNIFORM) PW_UNIFORMS_EFFECT(PW_TEST_UNIFORM) PW_KEY_STYLE(
    PW_TEST_KEY_UNIFORM) PW_KEY_EFFECT(PW_TEST_KEY_UNIFORM) PW_ENUM_STAGE(PW_TEST_STAGE_UNIFORM)};
#undef PW_TEST_UNIFORM
#undef PW_TEST_KEY_UNIFORM
#undef PW_TEST_STAGE_UNIFORM

TEST(GlslDefinitions, EveryListedUniformIsDeclaredOnceWithItsTypeAndSize) {
    const std::string text = kProbeFragmentGlsl;
    for (const Uniform& u : kListed) {
        if (u.name == nullptr) continue;
        std::string declaration = std::string("uniform ") + u.type + " " + u.name;
        if (u.size > 1) declaration += "[" + std::to_string(u.size) + "]";
        EXPECT_EQ(occurrences(text, declaration + ";"), 1u) << declaration;
    }
}

}  // namespace
