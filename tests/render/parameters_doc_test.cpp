// docs/parameters.md is what the plug-ins say about their parameters now.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "tests/render/command_run.h"

namespace {

TEST(ParametersDoc, IsCurrent) {
    const pwtest::CommandResult run = pwtest::runRender({"params", "--markdown"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(std::string(PW_SOURCE_DIR) + "/docs/parameters.md");
    std::ostringstream committed;
    committed << file.rdbuf();
    EXPECT_TRUE(run.out == committed.str())
        << "docs/parameters.md differs from what the plug-ins report; regenerate it with\n"
           "  cmake --build --preset dev --target parameters-doc";
}

TEST(ParametersDoc, PlainListingNamesEveryParameterWithItsShownValue) {
    const pwtest::CommandResult run = pwtest::runRender({"params", "source"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* expected : {"Prismwell_Source: 61 parameters", "\"Combo Split\"", "\"x1.00\"", "\"Off\"",
                                 "options: Solid, Combo Split, Gradient"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out.substr(0, 2000);
    }
    EXPECT_EQ(run.out.find("Prismwell_Effect"), std::string::npos) << "only the plug-in asked for";
}

// The "What it does" cell of the row named name in the plug-in's table, or "" when there is none.
std::string whatItDoes(const std::string& markdown, const std::string& plugin, const std::string& name) {
    const size_t section = markdown.find("## " + plugin + " (");
    if (section == std::string::npos) return {};
    const size_t end = markdown.find("\n## ", section + 1);
    std::istringstream table(markdown.substr(section, end == std::string::npos ? end : end - section));
    for (std::string line; std::getline(table, line);) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
        // "", "#", "Name", "Type", "Default", "Shown as", "Range", "Group", "What it does", "Options"
        if (cells.size() >= 9 && cells[2] == " " + name + " ") return cells[8];
    }
    return {};
}

struct DescriptionCase {
    const char* plugin;
    const char* name;
    std::vector<const char*> says;
};

// What a render of each shows (the pictures are checked in render_sync_lengths_test.cpp).
TEST(ParametersDoc, DescriptionsSayWhatTheRendersShow) {
    const pwtest::CommandResult run = pwtest::runRender({"params", "--markdown"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const DescriptionCase cases[] = {
        {"Prismwell_Source",
         "BPM Sync",
         {"one step per this length", "Solid and 7 Color move on one colour", "an eighth of a turn", "round after 8",
          "60-30-10 a quarter of its bands (round after 4)",
          "Gradient and Radial run a quarter of the way along their colours, there and back after 8"}},
        {"Prismwell_Effect", "BPM Sync", {"one step per this length", "Solid and 7 Color move on one colour"}},
        {"Prismwell_Source", "Palette", {"the palette the style paints with"}},
        {"Prismwell_Effect", "Palette", {"the Palette Map's palette", "Custom takes Color and Colorize"}},
        {"Prismwell_Effect", "Style Palette", {"the palette the effect's own style paints with"}},
        {"Prismwell_Effect", "Map BPM Sync", {"7 Color Run moves on one colour", "Palette Run a seventh"}},
    };
    for (const DescriptionCase& c : cases) {
        const std::string text = whatItDoes(run.out, c.plugin, c.name);
        for (const char* expected : c.says) {
            EXPECT_NE(text.find(expected), std::string::npos)
                << c.plugin << " " << c.name << " should say \"" << expected << "\": " << text;
        }
    }
    EXPECT_EQ(whatItDoes(run.out, "Prismwell_Effect", "Palette").find("the style paints with"), std::string::npos)
        << "the effect's Palette is the Palette Map's, not the style's";
}

}  // namespace
