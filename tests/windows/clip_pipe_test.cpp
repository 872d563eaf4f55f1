// prismwell-render.exe starting ffmpeg.exe for clips, with the stand-in in its
// place: the frames arrive whole through the pipe, the arguments as given, a
// failing ffmpeg fails the render without leaving anything, and with no
// ffmpeg.exe at all clips are refused while pictures still render.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/image.h"
#include "tests/render/command_run.h"
#include "tests/windows/module_copy.h"
#include "tests/windows/tool_folder.h"

namespace {

namespace fs = std::filesystem;
using pwtest::ScratchDir;

// The effect over its test card has transparent and half-transparent pixels,
// where premultiplied and straight alpha differ; three frames are more than a
// pipe holds at once.
const std::vector<std::string> kRender = {"effect", "--size", "128x72", "--frames", "3"};
// 128 x 72 pixels at four bytes each is 36864 bytes, so the three frames of kRender make 110592.
// The size here and the one in kRender must change together, or every byte count below is off.
constexpr size_t kFrameBytes = 128 * 72 * 4;

// Takes args by value, so the shared kRender is never altered. The additions go at the end, and
// calls nest: first --out, then the codec.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The argument after name, or "" when there is none.
std::string after(const std::vector<std::string>& args, const std::string& name) {
    // The second condition covers a name that is itself the last argument, where reading the next
    // element would run past the end.
    const auto at = std::find(args.begin(), args.end(), name);
    return at != args.end() && at + 1 != args.end() ? *(at + 1) : "";
}

// The frames the render writes as PNGs, as the bytes a clip's pipe carries:
// straight alpha for formats with alpha, premultiplied for the others.
std::string framesAsPiped(const std::string& program, bool straight) {
    ScratchDir dir;
    // The backslash at the end makes --out a folder of numbered PNGs, so this run needs no ffmpeg.
    const pwtest::CommandResult run = pwtest::runProgram(program, with(kRender, {"--out", dir / "frames\\"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string bytes;
    // The frames are joined in the order filesUnder lists them, which has to be frame order for
    // the bytes to match the pipe's.
    for (const std::string& name : pwtest::filesUnder(dir.path() / "frames")) {
        const pwtest::Picture p = pwtest::readPicture((dir.path() / "frames" / name).string());
        EXPECT_EQ(p.width * p.height * 4, static_cast<int>(kFrameBytes)) << name;
        // The pictures are read back with straight alpha, so those bytes serve as they are; the
        // premultiplied ones are worked out with the program's own conversion.
        const std::vector<uint8_t> rgba =
            straight ? p.rgba
                     : pw::render::fromStraightRgba(static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height),
                                                    p.rgba.data())
                           .rgba;
        bytes.append(rgba.begin(), rgba.end());
    }
    return bytes;
}

TEST(ClipPipe, TheFramesAndArgumentsArriveWholeWhereverFfmpegIsFound) {
    struct Case {
        const char* out;
        std::vector<std::string> codec;
        bool straight;
        const char* encoder;  // after -c:v, "" for none
    };
    // Alpha goes by codec, not by extension: of the two .mov cases, hap gets premultiplied frames
    // and prores-4444 straight ones.
    const Case cases[] = {
        {"out.mp4", {}, false, "libx264"},
        {"out.gif", {}, false, ""},
        {"out.mov", {"--codec", "hap"}, false, "hap"},
        {"out.mov", {"--codec", "prores-4444"}, true, "prores_ks"},
    };
    const pwtest::ToolFolder besideIt(true);
    const std::string premultiplied = framesAsPiped(besideIt.render(), false);
    const std::string straight = framesAsPiped(besideIt.render(), true);
    // These assertions check the test's own material. Were the two sets equal, a render that piped
    // the wrong kind of alpha would still pass.
    ASSERT_EQ(premultiplied.size(), 3 * kFrameBytes);
    ASSERT_NE(premultiplied, straight) << "no pixel where the alpha makes a difference";
    // The bytes a pipe in text mode would change: LF written as CR LF, Ctrl-Z read as the end.
    ASSERT_NE(premultiplied.find('\n'), std::string::npos);
    // Without a Ctrl-Z byte in the frames, a pipe that stopped at one would go unnoticed.
    ASSERT_NE(premultiplied.find('\x1a'), std::string::npos);

    struct Where {
        const char* label;
        std::string program;
        std::string path;
    };
    const Where places[] = {
        {"ffmpeg.exe beside the program", besideIt.render(), pwtest::pathWithoutFfmpeg()},
        {"ffmpeg.exe on PATH", pwtest::besideProgram("prismwell-render.exe").string(),
         pwtest::pathWithoutFfmpeg() + ";" + pwtest::standInFfmpeg().parent_path().string()},
    };
    for (const Where& where : places) {
        for (const Case& c : cases) {
            // codec is either empty or the pair "--codec" and its value, so codec[1] is read only
            // when it exists. One label reads "ffmpeg.exe on PATH: out.mov hap".
            SCOPED_TRACE(std::string(where.label) + ": " + c.out + (c.codec.empty() ? "" : " " + c.codec[1]));
            ScratchDir dir;
            const fs::path clips = dir.path() / "my clips";
            fs::create_directories(clips);
            const std::string out = (clips / c.out).string();
            const std::vector<std::string> env = {where.path, "PW_STAND_IN_ARGS=" + (dir / "args.txt"),
                                                  "PW_STAND_IN_STDIN=" + (dir / "stdin.raw")};
            const pwtest::CommandResult run =
                pwtest::runProgram(where.program, with(with(kRender, {"--out", out}), c.codec), env);
            ASSERT_EQ(run.exitCode, 0) << run.err;

            const std::string received = pwtest::readText(dir / "stdin.raw");
            EXPECT_EQ(received.size(), 3 * kFrameBytes);
            // Compared inside EXPECT_TRUE so that a mismatch prints a short message and not 110592
            // raw bytes twice.
            EXPECT_TRUE(received == (c.straight ? straight : premultiplied))
                << (c.straight ? "not the straight frames" : "not the premultiplied frames");
            const std::vector<std::string> args = lines(pwtest::readText(dir / "args.txt"));
            ASSERT_GE(args.size(), 2u);
            // ffmpeg is handed the .part name, while the listing below must show the final name
            // alone, so the render has to rename the file once ffmpeg succeeds.
            EXPECT_EQ(args.back(), "file:" + out + ".part");
            EXPECT_EQ(after(args, "-video_size"), "128x72");
            EXPECT_EQ(after(args, "-pix_fmt"), "rgba");
            EXPECT_EQ(after(args, "-c:v"), c.encoder);
            // The stand-in's (empty) output became the clip.
            EXPECT_EQ(pwtest::filesUnder(clips), std::vector<std::string>{c.out});
        }
    }
}

TEST(ClipPipe, AFailingFfmpegFailsTheRenderAndLeavesNothing) {
    struct Case {
        const char* label;
        std::vector<std::string> env;
        std::string said;
    };
    const Case cases[] = {
        {"it reads every frame, then fails",
         {"PW_STAND_IN_EXIT=1"},
         "ffmpeg: stand-in encoder failed after " + std::to_string(3 * kFrameBytes) + " bytes"},
        {"it stops reading within the first frame",
         {"PW_STAND_IN_EXIT=1", "PW_STAND_IN_READ=5000"},
         "ffmpeg: stand-in encoder failed after 5000 bytes"},
    };
    const pwtest::ToolFolder tools(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* name : {"clip.mp4", "clip.gif", "clip.mov"}) {
            SCOPED_TRACE(name);
            ScratchDir dir;
            // PATH comes first in the environment and the case's variables follow. Only the copy
            // beside the program can be found.
            const pwtest::CommandResult run = pwtest::runProgram(tools.render(), with(kRender, {"--out", dir / name}),
                                                                 with({pwtest::pathWithoutFfmpeg()}, c.env));
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
            // The message is built only on failure, when the folder has at least one entry for
            // front() to return.
            EXPECT_TRUE(dir.empty()) << "left: " << pwtest::filesUnder(dir.path()).front();
        }
    }
}

TEST(ClipPipe, WithoutFfmpegClipsAreRefusedAndPicturesStillRender) {
    const pwtest::ToolFolder tools(false);
    const std::vector<std::string> env = {pwtest::pathWithoutFfmpeg()};
    for (const char* name : {"clip.mp4", "clip.gif", "clip.mov"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        const pwtest::CommandResult run = pwtest::runProgram(tools.render(), with(kRender, {"--out", dir / name}), env);
        // Exit code 2 marks a request refused before rendering, against 1 when ffmpeg started and
        // then failed.
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("ffmpeg.exe"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(tools.folder().string()), std::string::npos) << "where it looked:\n" << run.err;
        EXPECT_NE(run.err.find("PATH"), std::string::npos) << "where it looked:\n" << run.err;
        // One newline means the whole message, with both places searched, stays on a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(dir.empty());
    }
    // Both picture renders share this folder, so the one listing at the end covers the still and
    // the three frames.
    ScratchDir dir;
    const std::vector<std::string> still = {"effect", "--size", "128x72", "--out", dir / "still.png"};
    for (const std::vector<std::string>& args : {still, with(kRender, {"--out", dir / "frames\\"})}) {
        const pwtest::CommandResult run = pwtest::runProgram(tools.render(), args, env);
        EXPECT_EQ(run.exitCode, 0) << args.back() << ": " << run.err;
    }
    EXPECT_EQ(pwtest::filesUnder(dir.path()),
              (std::vector<std::string>{"frames/", "frames/frame_00000.png", "frames/frame_00001.png",
                                        "frames/frame_00002.png", "still.png"}));
}

}  // namespace
