// docs/parameters.md is what the plug-ins say about their parameters now.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

}  // namespace
