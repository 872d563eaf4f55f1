// The two plug-in modules as a host first meets them: exports, information,
// capabilities and input status, on a real EGL context.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "tests/support/gl_test.h"

namespace {

using pwtest::GlTest;

// What one module must tell a host. The path is a function, so it is worked out when a test runs
// and not during static initialisation. The input count serves as both the minimum and the
// maximum, and decides whether input 0 exists.
struct ModuleCase {
    const char* label;
    std::string (*path)();
    const char* id;
    uint32_t type;
    const char* description;
    uint32_t inputs;
};

// Descriptions are compared character for character, so a change to a plug-in's text must be
// repeated here, including the spaces where the string pieces join.
const ModuleCase kModules[] = {
    {"source", pwtest::sourceModulePath, "PWLS", ffgl::kTypeSource,
     "Prismwell: colour source - Solid, Combo Split, Gradient, Radial, Angular, 60-30-10 x 62 palettes + Custom, and 7 "
     "Color: a self-running 7-colour strip (12 modes, 5 layouts, LED pixels). Palette colours shown and editable "
     "(Color A-H, 1-8 colours), Center X/Y, Spin, BPM sync. Link A-D: the Prismwell effect can follow it.",
     0},
    {"effect", pwtest::effectModulePath, "PWLX", ffgl::kTypeEffect,
     "Prismwell effect (colour only): Source Color (Own Style or Follow a Prismwell source on Link A-D), Color Mix, "
     "Colorize, Saturation, Hue Rotate / Hue Run, RGB, Exposure, Contrast, Gamma, Darken, Temp / Tint, Blackout, "
     "Duotone, Gradient Map, Posterize, 7 Color Run, Palette Run - palette colours shown and editable (Map Color A-H).",
     1},
};

// Runs nm on the module and collects the names it defines for dynamic linking. If the tool can't
// run or prints nothing the set is empty, which fails the comparison because some exports are
// always expected.
std::set<std::string> definedDynamicSymbols(const std::string& path) {
    std::set<std::string> symbols;
    const std::string command = "nm -D --defined-only '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return symbols;
    char line[512];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::string s(line);
        // The name is what follows the last space. In "0000000000001139 T plugMain" that space is
        // at 18 and the last character before the newline at 26, so 8 characters are taken from
        // 19.
        const size_t nameStart = s.find_last_of(' ');
        if (nameStart != std::string::npos)
            symbols.insert(s.substr(nameStart + 1, s.find_last_not_of("\n") - nameStart));
    }
    pclose(pipe);
    return symbols;
}

class ModuleTest : public GlTest {};

TEST_F(ModuleTest, ExportsOnlyTheEntryPoints) {
    for (const ModuleCase& m : kModules) {
        std::set<std::string> expected{"SetLogCallback", "plugMain"};
        // Effects find the source's link table through this export.
        if (m.type == ffgl::kTypeSource) expected.insert("PW_GetLinkTable");
        // The sets must be equal, so an extra symbol that leaks out fails the test just as a
        // missing one does.
        EXPECT_EQ(definedDynamicSymbols(m.path()), expected) << m.label;
    }
}

TEST_F(ModuleTest, InformationMatchesThePlugIn) {
    for (const ModuleCase& m : kModules) {
        SCOPED_TRACE(m.label);
        auto module = load(m.path());
        ASSERT_TRUE(module);
        auto info = module->info();
        // Stops the test with the module's error text, since the lines below read through the
        // result.
        ASSERT_TRUE(info) << info.error();
        EXPECT_EQ(info->apiMajor, 2u);
        EXPECT_EQ(info->apiMinor, 1u);
        EXPECT_EQ(info->id, m.id);
        EXPECT_EQ(info->name, "Prismwell");
        EXPECT_EQ(info->type, m.type);

        auto extended = module->extendedInfo();
        ASSERT_TRUE(extended) << extended.error();
        EXPECT_EQ(extended->versionMajor, 1u);
        EXPECT_EQ(extended->versionMinor, 2u);
        EXPECT_EQ(extended->description, m.description);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The next check requires some text after the prefix.
        EXPECT_EQ(extended->about.rfind("Orvane - ", 0), 0u) << extended->about;
        EXPECT_GT(extended->about.size(), std::string("Orvane - ").size());
        EXPECT_EQ(extended->extendedDataSize, 0u);
        EXPECT_TRUE(extended->extendedDataBlockNull);
    }
}

TEST_F(ModuleTest, CapabilitiesAndInputStatus) {
    for (const ModuleCase& m : kModules) {
        SCOPED_TRACE(m.label);
        auto module = load(m.path());
        ASSERT_TRUE(module);
        EXPECT_EQ(module->capability(ffgl::kCapSetTime), 1u);
        // Minimum and maximum are the same: the source takes no input, the effect exactly one.
        EXPECT_EQ(module->capability(ffgl::kCapMinInputs), m.inputs);
        EXPECT_EQ(module->capability(ffgl::kCapMaxInputs), m.inputs);
        // A capability the module lacks reads as 0.
        for (uint32_t retired : {0u, 1u, 2u, 3u, 4u, 15u, 16u, 99u})
            EXPECT_EQ(module->capability(retired), 0u) << "capability " << retired;

        auto instance = instantiate(module);
        ASSERT_TRUE(instance);
        // Input 0 exists only on the effect, where it reports 1. On the source it is already out
        // of range, and input 1 is out of range on both.
        EXPECT_EQ(instance->inputStatus(0), m.inputs > 0 ? 1u : ffgl::kFailure);
        EXPECT_EQ(instance->inputStatus(1), ffgl::kFailure);
        EXPECT_EQ(instance->enableCapability(ffgl::kCapTopLeftOrientation), ffgl::kFailure);
        EXPECT_TRUE(instance->glStateViolations().empty());
    }
}

// Both modules export plugMain under the same name, so the ids are read while both are loaded and
// have an instance: calls that reached the wrong module would return the other's id.
TEST_F(ModuleTest, BothModulesLiveInOneProcess) {
    auto source = load(pwtest::sourceModulePath());
    auto effect = load(pwtest::effectModulePath());
    ASSERT_TRUE(source && effect);
    auto a = instantiate(source);
    auto b = instantiate(effect);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(source->info()->id, "PWLS");
    EXPECT_EQ(effect->info()->id, "PWLX");
    // Deinstantiated by hand so that the result codes can be checked.
    EXPECT_EQ(a->deinstantiate(), ffgl::kSuccess);
    EXPECT_EQ(b->deinstantiate(), ffgl::kSuccess);
}

TEST_F(ModuleTest, AnswersQueriesBeforeInitialise) {
    pw::host::ModuleOptions options;
    // Loading normally goes through the test class's helper. Here the module is loaded directly
    // with options that leave initialise to the test.
    options.initialise = false;
    for (const ModuleCase& m : kModules) {
        auto module = pw::host::Module::load(m.path(), options);
        ASSERT_TRUE(module) << module.error();
        // Some hosts read the parameters before they initialise.
        EXPECT_NE((*module)->call(ffgl::kGetNumParameters, pw::host::mixedFromUInt(0)).UIntValue, ffgl::kFailure);
        // The refused call must not spoil the module: the current initialise still succeeds right
        // after it.
        EXPECT_EQ((*module)->callUInt(ffgl::kInitialiseV1, 0), ffgl::kFailure) << "the old initialise";
        EXPECT_EQ((*module)->initialise(), ffgl::kSuccess);
        EXPECT_EQ((*module)->deinitialise(), ffgl::kSuccess);
    }
}

}  // namespace
