// Each GL platform the host library can open, forced with
// PRISMWELL_GL_PLATFORM, renders the same picture; one that cannot work says
// what was tried and why. Runs on an X server of its own for the window platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/render/command_run.h"

namespace {

using pwtest::CommandResult;
using pwtest::largestDifference;
using pwtest::readPicture;
using pwtest::runProgram;
using pwtest::runRender;
using pwtest::ScratchDir;

const std::vector<std::string> kPicture{"source", "--set", "Style=Radial", "--set", "Palette=Space Nebula",
                                        "--size", "64x36", "--time",       "0.75"};

CommandResult renderOn(const std::vector<std::string>& env, const std::string& out) {
    std::vector<std::string> args = kPicture;
    args.insert(args.end(), {"--out", out});
    return runRender(args, env);
}

TEST(GlPlatforms, UnforcedTheFirstThatWorksIsMesasSurfaceless) {
    const CommandResult run = runProgram(PW_GL_PLATFORM_PROBE, {}, {"PRISMWELL_GL_PLATFORM"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "surfaceless\n");
}

TEST(GlPlatforms, EachForcedPlatformIsTheOneUsedAndRendersTheSamePicture) {
    ScratchDir dir;
    ASSERT_EQ(renderOn({"PRISMWELL_GL_PLATFORM"}, dir / "unforced.png").exitCode, 0);
    const pwtest::Picture unforced = readPicture(dir / "unforced.png");
    for (const char* platform : {"surfaceless", "device", "window"}) {
        SCOPED_TRACE(platform);
        const std::string env = std::string("PRISMWELL_GL_PLATFORM=") + platform;
        const CommandResult probe = runProgram(PW_GL_PLATFORM_PROBE, {}, {env});
        ASSERT_EQ(probe.exitCode, 0) << probe.err;
        EXPECT_EQ(probe.out, std::string(platform) + "\n");
        const CommandResult run = renderOn({env}, dir / (std::string(platform) + ".png"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(largestDifference(readPicture(dir / (std::string(platform) + ".png")), unforced), 0);
    }
}

struct FailureCase {
    std::vector<std::string> env;
    std::vector<const char*> says;
};

TEST(GlPlatforms, APlatformThatCannotWorkSaysWhatWasTriedAndWhy) {
    const FailureCase cases[] = {
        // No EGL driver at all (the EGL dispatcher finds no vendor): each platform in turn, with its reason.
        {{"PRISMWELL_GL_PLATFORM", "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json"},
         {"no display for OpenGL: surfaceless: EGL_MESA_platform_surfaceless is missing",
          "; device: EGL_EXT_platform_device is missing", "; window: EGL offers no X11 platform"}},
        {{"PRISMWELL_GL_PLATFORM=window", "DISPLAY"},
         {"no display for OpenGL (PRISMWELL_GL_PLATFORM=window): window: DISPLAY is not set"}},
        {{"PRISMWELL_GL_PLATFORM=window", "DISPLAY=:99999"}, {"window: X display :99999: eglInitialize failed"}},
        {{"PRISMWELL_GL_PLATFORM=glx"}, {"PRISMWELL_GL_PLATFORM=glx is none of surfaceless, device, window"}},
    };
    ScratchDir dir;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.env.front());
        const CommandResult run = renderOn(c.env, dir / "never.png");
        EXPECT_NE(run.exitCode, 0);
        for (const char* expected : c.says) EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
        EXPECT_TRUE(dir.empty()) << "a render without GL wrote a file";
    }
}

// Only an exact platform name forces one; unset or empty leaves the choice to
// the host library, and anything else is refused with the names it takes.
TEST(GlPlatforms, ValuesOfTheSwitchEachChooseOrAreRefused) {
    struct Case {
        std::vector<std::string> env;
        const char* platform;  // printed by the probe, or nullptr when refused
    };
    const Case cases[] = {
        {{"PRISMWELL_GL_PLATFORM"}, "surfaceless"},   {{"PRISMWELL_GL_PLATFORM="}, "surfaceless"},
        {{"PRISMWELL_GL_PLATFORM=device"}, "device"}, {{"PRISMWELL_GL_PLATFORM=0"}, nullptr},
        {{"PRISMWELL_GL_PLATFORM=1"}, nullptr},       {{"PRISMWELL_GL_PLATFORM=yes"}, nullptr},
        {{"PRISMWELL_GL_PLATFORM= device"}, nullptr}, {{"PRISMWELL_GL_PLATFORM=Device"}, nullptr},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.front());
        const CommandResult probe = runProgram(PW_GL_PLATFORM_PROBE, {}, c.env);
        const CommandResult run = renderOn(c.env, dir / "out.png");
        if (c.platform != nullptr) {
            EXPECT_EQ(probe.exitCode, 0) << probe.err;
            EXPECT_EQ(probe.out, std::string(c.platform) + "\n");
            EXPECT_EQ(run.exitCode, 0) << run.err;
        } else {
            const std::string refusal = c.env.front() + " is none of surfaceless, device, window";
            EXPECT_EQ(probe.exitCode, 1);
            EXPECT_NE(probe.err.find(refusal), std::string::npos) << probe.err;
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
            EXPECT_TRUE(dir.empty()) << "a render without GL wrote a file";
        }
        std::filesystem::remove(dir / "out.png");
    }
}

}  // namespace
