// The frames written: how many for a number of bars, clips through ffmpeg,
// beat-locked loops, and the gallery's sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "tests/render/command_run.h"

namespace {

namespace fs = std::filesystem;
using pwtest::readPicture;
using pwtest::runRender;
using pwtest::ScratchDir;

// directory_iterator gives entries in no promised order, so the names are sorted; callers lean on
// that when they take front() and back() or compare the whole list. It looks one level deep, and a
// subfolder would be listed by its own name.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RenderOutputs, BarsBecomeWholeFrameCounts) {
    struct Case {
        const char* bpm;
        const char* fps;
        size_t frames;
        bool rounded;  // the bar falls between frames and the command says so
    };
    // A bar is four beats, so the frames are 4 * 60 / bpm * fps. At 120 BPM that is 2 s * 30 = 60,
    // at 90 BPM 2.667 s * 24 = 64, and at 128 BPM 1.875 s * 30 = 56.25, which is written as 56.
    const Case cases[] = {
        {"120", "30", 60, false}, {"90", "24", 64, false}, {"128", "30", 56, true},  // 56.25 frames
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const pwtest::CommandResult run = runRender(
            {"source", "--bars", "1", "--bpm", c.bpm, "--fps", c.fps, "--size", "16x9", "--out", dir / "frames/"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> names = filesIn(dir / "frames");
        // Stops here on a wrong count, because front() and back() on an empty list would be
        // undefined.
        ASSERT_EQ(names.size(), c.frames) << c.bpm << " BPM at " << c.fps << " fps";
        EXPECT_EQ(names.front(), "frame_00000.png");
        // The index is padded to five digits: 60 frames end at 59, two digits, so three zeros are
        // put before it and the name is frame_00059.png. With equal widths the sorted order is
        // also the frame order, which is why back() is the last frame.
        EXPECT_EQ(names.back(), "frame_" + std::string(5 - std::to_string(c.frames - 1).size(), '0') +
                                    std::to_string(c.frames - 1) + ".png");
        // Compares both ways: the rounding note has to appear for 56.25 frames and has to be
        // absent when the bar fits exactly.
        EXPECT_EQ(run.err.find("nearest whole number") != std::string::npos, c.rounded) << run.err;
    }
}

TEST(RenderOutputs, ClipsHaveTheirFramesAndSize) {
    struct Case {
        const char* file;
        const char* size;
        const char* probe;  // ffprobe's width,height,frames
    };
    // 12 frames at 60 fps are 0.2 s: a GIF at 50 fps (RenderOutputs.GifsPlayAtARateBrowsersKeep).
    const Case cases[] = {
        {"loop.mp4", "64x36", "64,36,12"},
        {"a name with spaces.mp4", "62x34", "62,34,12"},  // an odd size is refused (RenderInterrupts)
        {"loop.gif", "64x36", "64,36,10"},
        {"-starts with a dash; rm x.gif", "32x18", "32,18,10"},  // a file name, never a command
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const pwtest::CommandResult run =
            runRender({"source", "--set", "Style=Angular", "--frames", "12", "--size", c.size, "--out", dir / c.file});
        ASSERT_EQ(run.exitCode, 0) << c.file << "\n" << run.err;
        const std::vector<std::string> names = filesIn(dir.path().string());
        // The whole folder is compared, so a leftover temporary file or a name split at a space
        // would fail here too.
        ASSERT_EQ(names, std::vector<std::string>{c.file});
        // With -count_frames ffprobe decodes the stream and counts, so nb_read_frames does not
        // rest on what the header claims. The file: prefix keeps it from reading part of the name
        // as a protocol, and csv=p=0 leaves one bare line of values.
        const pwtest::CommandResult probe = pwtest::runProgram(
            "/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                 "stream=width,height,nb_read_frames", "-of", "csv=p=0", "file:" + (dir / c.file)});
        EXPECT_EQ(probe.out, std::string(c.probe) + "\n") << c.file << probe.err;
    }
}

TEST(RenderOutputs, BeatSyncedStylesLoopOnTheBar) {
    // 7 Color with BPM Sync "1 Bar" moves one colour step a bar, so at 240
    // BPM (a bar a second) the picture comes back after seven seconds, and
    // one second in it has moved on.
    ScratchDir dir;
    const std::vector<std::string> style = {"--set", "Style=7 Color", "--set", "BPM Sync=1 Bar", "--bpm",
                                            "240",   "--fps",         "30",    "--size",         "64x36"};
    // Renders one still at the given time, in a file named after that time so the three do not
    // overwrite each other. It uses EXPECT because ASSERT returns void and cannot stand in a
    // lambda that returns a picture.
    auto still = [&](const std::string& time) {
        std::vector<std::string> args = {"source", "--time", time, "--out", dir / ("t" + time + ".png")};
        args.insert(args.end(), style.begin(), style.end());
        const pwtest::CommandResult run = runRender(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readPicture(dir / ("t" + time + ".png"));
    };
    const pwtest::Picture start = still("0"), oneBar = still("1"), sevenBars = still("7");
    // Both sizes are checked before the loop, which indexes all three pictures by the length of
    // the first.
    ASSERT_EQ(start.rgba.size(), sevenBars.rgba.size());
    ASSERT_EQ(start.rgba.size(), oneBar.rgba.size());
    // These hold the largest difference found in any one channel, not a sum or a mean, so a single
    // wrong pixel is enough to show.
    int loopDifference = 0, barDifference = 0;
    for (size_t i = 0; i < start.rgba.size(); ++i) {
        loopDifference = std::max(loopDifference, std::abs(start.rgba[i] - sevenBars.rgba[i]));
        barDifference = std::max(barDifference, std::abs(start.rgba[i] - oneBar.rgba[i]));
    }
    // One level of difference is let through for rounding; a colour step has to move some channel
    // by more than 100, so the two limits cannot be confused.
    EXPECT_LE(loopDifference, 1) << "seven bars later the picture differs";
    EXPECT_GT(barDifference, 100) << "a bar later the colours should have moved a step";
}

TEST(RenderOutputs, GalleryWritesItsSheets) {
    ScratchDir dir;
    const pwtest::CommandResult run = runRender({"gallery", "--out", dir / "gallery"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Listed in the byte order filesIn sorts by: '-' comes before '.', so seven-color-layouts.png
    // stands ahead of seven-color.png. A new sheet has to be added at its sorted place.
    const std::vector<std::string> expected = {
        "brand.png",       "effect.png", "led-pixels.png", "palettes.png", "seven-color-layouts.png",
        "seven-color.png", "styles.png"};
    ASSERT_EQ(filesIn(dir / "gallery"), expected);
    for (const std::string& name : expected) {
        EXPECT_NE(run.out.find(dir / ("gallery/" + name)), std::string::npos) << "not reported: " << name;
        const pwtest::Picture sheet = readPicture(dir / ("gallery/" + name));
        EXPECT_GT(sheet.width, 192) << name;
        EXPECT_GT(sheet.height, 108) << name;
    }
    // The brand sheet's logo is drawn in these; its palette, swatches and looks show them.
    const pwtest::Picture brand = readPicture(dir / "gallery/brand.png");
    for (const std::array<uint8_t, 3>& colour :
         {std::array<uint8_t, 3>{0x6A, 0x2C, 0xD8}, std::array<uint8_t, 3>{0xFF, 0x8A, 0x1F},
          std::array<uint8_t, 3>{0x12, 0xB8, 0x86}}) {
        int count = 0;
        for (int y = 0; y < brand.height; ++y) {
            // Compares the first three bytes of the pixel, so alpha plays no part. The match is
            // exact: a pixel blended at an edge does not count.
            for (int x = 0; x < brand.width; ++x) count += std::equal(colour.begin(), colour.end(), brand.at(x, y));
        }
        // The bound is 192 * 108 / 3 = 6912 pixels of each colour, so a few stray matches do not
        // pass.
        EXPECT_GT(count, 192 * 108 / 3) << "brand.png: too little of colour " << int{colour[0]} << ","
                                        << int{colour[1]};
    }
}

TEST(RenderOutputs, HdClipsAreBt709AndTaggedSo) {
    struct Case {
        const char* file;
        std::vector<std::string> args;
    };
    // The clip without extra arguments takes the command's default codec for .mp4; the other two
    // name theirs, and share a file name since each case has its own folder.
    const Case cases[] = {
        {"clip.mp4", {}},
        {"clip.mov", {"--codec", "prores"}},
        {"clip.mov", {"--codec", "prores-4444"}},
    };
    // As an HD player decodes: by the clip's tags, and by the BT.709 matrix itself. Rounded
    // accurately: ffmpeg's fast conversion alone is off by up to 3 levels.
    const char* decodes[] = {"scale=flags=accurate_rnd+full_chroma_int,format=rgb24",
                             "scale=in_color_matrix=bt709:in_range=tv:flags=accurate_rnd+full_chroma_int,format=rgb24"};
    // The channels of Color A, #FF3366: 255, 51 and 102.
    const int expected[] = {0xFF, 0x33, 0x66};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.args.empty() ? "" : " " + c.args.back()));
        ScratchDir dir;
        // One solid colour fills the picture, so chroma subsampling has no edge to blur and a
        // single pixel can stand for the whole frame.
        std::vector<std::string> args = {
            "source", "--set",         "Style=Solid", "--set",           "Palette=Custom (own colors)",
            "--set",  "Color Count=1", "--set",       "Color A=#FF3366", "--size",
            "64x36",  "--frames",      "2",           "--out",           dir / c.file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const pwtest::CommandResult run = runRender(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // This ffprobe format prints key=value lines without a section wrapper, so each tag below
        // can be looked for as plain text.
        const pwtest::CommandResult probe =
            pwtest::runProgram("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                    "stream=color_range,color_space,color_transfer,color_primaries",
                                                    "-of", "default=nw=1", "file:" + (dir / c.file)});
        for (const char* tag : {"color_range=tv", "color_space=bt709", "color_transfer=bt709", "color_primaries=bt709"})
            EXPECT_NE(probe.out.find(tag), std::string::npos) << tag << " not in\n" << probe.out << probe.err;
        for (const char* decode : decodes) {
            const pwtest::CommandResult frame =
                pwtest::runProgram("/usr/bin/ffmpeg", {"-v", "error", "-i", "file:" + (dir / c.file), "-frames:v", "1",
                                                       "-vf", decode, "-f", "rawvideo", "pipe:1"});
            // Raw rgb24 is three bytes a pixel without padding, 6912 bytes for 64x36. A failed
            // decode gives fewer, and the indexing below would run past the end.
            ASSERT_EQ(frame.out.size(), 64u * 36u * 3u) << decode << "\n" << frame.err;
            // Row 18, column 32: (18 * 64 + 32) * 3 = 3552, the offset of that pixel's red byte.
            const size_t middle = (18u * 64u + 32u) * 3u;
            for (size_t ch = 0; ch < 3; ++ch) {
                // The cast matters where char is signed: 0xFF would otherwise read as -1. Two
                // levels are allowed for the rounding to limited-range YUV and back.
                EXPECT_NEAR(static_cast<uint8_t>(frame.out[middle + ch]), expected[ch], 2)
                    << decode << ": channel " << ch;
            }
        }
    }
}

// Each Graphic Control Extension's delay, in hundredths of a second.
std::vector<int> gifDelays(const std::string& gif) {
    // Walks the file block by block instead of searching for the extension's bytes, which could
    // also turn up inside compressed image data.
    std::vector<int> delays;
    // Reads past the end give 0, so a file cut short ends the walk instead of reading out of
    // bounds.
    auto byte = [&](size_t at) { return at < gif.size() ? static_cast<uint8_t>(gif[at]) : 0; };
    // Sub-blocks from at, each a size byte then data, up to a zero size: where they end.
    auto skipBlocks = [&](size_t at) {
        while (at < gif.size() && byte(at) != 0) at += 1 + byte(at);
        // One past the zero size byte, where the next block starts.
        return at + 1;
    };
    // The top bit says whether a table follows, and the low three bits n give 2^(n+1) colours of
    // three bytes: n = 7 is 3 << 8 = 768 bytes, n = 0 is 6.
    const auto colourTable = [](int packed) { return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0u; };
    size_t at = 13 + colourTable(byte(10));  // header, screen descriptor, global colours
    while (at < gif.size() && byte(at) != 0x3B) {
        // From the 0x21 the bytes are: label, block size, flags, then the delay at 4 and 5, low
        // byte first. Skipping starts at 2, the size byte.
        if (byte(at) == 0x21 && byte(at + 1) == 0xF9) {
            delays.push_back(byte(at + 4) | byte(at + 5) << 8);
            at = skipBlocks(at + 2);
        } else if (byte(at) == 0x21) {
            // Other extensions, such as the one that holds the loop count, have the same sub-block
            // layout and are stepped over.
            at = skipBlocks(at + 2);
        } else if (byte(at) == 0x2C) {
            // The image descriptor is 10 bytes, its last the packed byte that tells of a local
            // colour table; at then stands on the LZW code size.
            at += 10 + colourTable(byte(at + 9));
            at = skipBlocks(at + 1);  // after the LZW code size
        } else {
            ADD_FAILURE() << "not a GIF block at " << at;
            break;
        }
    }
    return delays;
}

TEST(RenderOutputs, GifsPlayAtARateBrowsersKeep) {
    // Delays are whole hundredths of at least 2; the clip's duration stays.
    struct Case {
        const char* fps;
        int frames;
        int delay;
        const char* said;  // the rate a GIF is written at when not the one rendered
    };
    // At 60 fps a frame lasts 1.67 hundredths, written as 2, so 30 frames (50 hundredths) become
    // 25. At 30 fps it lasts 3.33, written as 4, and 30 frames become 25 again. 25 and 50 fps fit
    // exactly, so no rate is to be mentioned.
    const Case cases[] = {
        {"60", 30, 2, "at 50 fps"}, {"30", 30, 4, "at 25 fps"}, {"25", 10, 4, nullptr}, {"50", 10, 2, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fps) + " fps");
        ScratchDir dir;
        const pwtest::CommandResult run =
            runRender({"source", "--set", "Style=Angular", "--size", "32x18", "--fps", c.fps, "--frames",
                       std::to_string(c.frames), "--out", dir / "clip.gif"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<int> delays = gifDelays(pwtest::readText(dir / "clip.gif"));
        // Without this an empty list would pass the loop below unseen.
        ASSERT_FALSE(delays.empty());
        for (int d : delays) EXPECT_EQ(d, c.delay);
        const int total = std::accumulate(delays.begin(), delays.end(), 0);
        // Half a delay is the most the total can be off when the frame count is rounded to the
        // nearest whole one.
        EXPECT_NEAR(total, c.frames * 100.0 / std::stod(c.fps), c.delay / 2.0);
        // Where nothing should be said, it looks for any " fps" and expects not to find it.
        EXPECT_EQ(run.out.find(c.said ? c.said : " fps") != std::string::npos, c.said != nullptr) << run.out;
    }
}

TEST(RenderOutputs, OverwriteReplacesTheFramesAndNothingElse) {
    ScratchDir dir;
    // Each name misses the frame pattern in one way: another extension, four digits, a prefix, no
    // likeness at all, or a place in a subfolder. "sub/" with its slash stands for the folder
    // itself, as filesUnder lists it.
    const std::vector<std::string> users = {"frame_00003.txt", "frame_0007.png", "my_frame_00004.png",
                                            "notes.txt",       "sub/",           "sub/frame_00009.png"};
    fs::create_directories(dir / "keep/sub");
    for (const std::string& name : users) {
        if (name.back() != '/') std::ofstream(dir / ("keep/" + name)) << "the user's";
    }
    // Five old frames, 0 to 4, against two new ones: 0 and 1 are written over, and 2, 3 and 4 have
    // to go.
    for (int i = 0; i < 5; ++i) std::ofstream(dir / ("keep/frame_0000" + std::to_string(i) + ".png")) << "old frame";

    const pwtest::CommandResult run =
        runRender({"source", "--size", "16x16", "--frames", "2", "--overwrite", "--out", dir / "keep/"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("over 2 older ones; removed the 3 frames after them"), std::string::npos) << run.out;
    std::vector<std::string> expected = {"frame_00000.png", "frame_00001.png"};
    expected.insert(expected.end(), users.begin(), users.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pwtest::filesUnder(dir / "keep"), expected);
    // The old files held plain text, so a picture 16 wide can be read only if the frame was really
    // written anew.
    for (const char* frame : {"keep/frame_00000.png", "keep/frame_00001.png"})
        EXPECT_EQ(readPicture(dir / frame).width, 16) << frame;
    for (const std::string& name : users) {
        if (name.back() != '/') {
            EXPECT_EQ(pwtest::readText(dir / ("keep/" + name)), "the user's") << name;
        }
    }
}

}  // namespace
