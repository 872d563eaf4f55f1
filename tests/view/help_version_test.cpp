// Both programs' --version and --help: the project's version, examples and
// how a NAME=VALUE setting reads its value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/command_run.h"

namespace {

// The name is the one the program must print for itself; the path is where the build put it.
struct Program {
    const char* name;
    const char* path;
};

constexpr Program kPrograms[] = {{"prismwell-render", PW_RENDER_COMMAND}, {"prismwell-view", PW_VIEW_COMMAND}};

TEST(HelpAndVersion, VersionIsTheProjectsAndExitsZero) {
    for (const Program& p : kPrograms) {
        const pwtest::CommandResult run = pwtest::runProgram(p.path, {"--version"}, {"DISPLAY"});
        EXPECT_EQ(run.exitCode, 0) << p.name << ": " << run.err;
        // The whole output is compared, so an extra line or a missing final newline fails too.
        EXPECT_EQ(run.out, std::string(p.name) + " " + PW_PROJECT_VERSION + "\n");
        EXPECT_EQ(run.err, "") << p.name;
    }
}

TEST(HelpAndVersion, HelpGivesExamplesAndTheValueRule) {
    // Each phrase is looked for anywhere in the help text, so their order and the layout around
    // them are free to change.
    const std::vector<std::string> everywhere{"Speed=x2 or Speed=2",
                                              "Gamma=1.00",
                                              "Hue Shift=90 deg",
                                              "host:V is the host's value 0..1",
                                              "an option by its label, in any case",
                                              "on or off",
                                              "#RRGGBB on a colour",
                                              "Examples:"};
    for (const Program& p : kPrograms) {
        const pwtest::CommandResult run = pwtest::runProgram(p.path, {"--help"}, {"DISPLAY"});
        EXPECT_EQ(run.exitCode, 0) << p.name << ": " << run.err;
        for (const std::string& expected : everywhere) {
            EXPECT_NE(run.out.find(expected), std::string::npos) << p.name << " --help lacks " << expected;
        }
        // Every example runs the program itself.
        const size_t examples = run.out.find("Examples:");
        // Stops here when the heading is missing, because its position is where the next search
        // starts.
        ASSERT_NE(examples, std::string::npos) << p.name;
        // The newline and two spaces tie the name to the start of an indented line, so a mention
        // inside a sentence, or one above the heading, does not count.
        EXPECT_NE(run.out.find(std::string("\n  ") + p.name, examples), std::string::npos) << run.out;
    }
    // Where --set is, so is the rule.
    for (const char* command : {"source", "effect"}) {
        // The render program's two subcommands have help of their own, apart from the program's,
        // so the rule is looked for in each of them as well.
        const pwtest::CommandResult run = pwtest::runRender({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("host:V is the host's value 0..1"), std::string::npos) << command << ":\n" << run.out;
    }
}

}  // namespace
