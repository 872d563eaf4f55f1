// prismwell-render pack run as a user runs it: the clips, previews, presets,
// manifest and page it writes, read back with ffprobe, the render command
// and headless Chromium.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "tests/render/command_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using pwtest::runRender;
using pwtest::ScratchDir;

// Small and quick: one bar at 120 BPM is 16 frames at 8 fps.
std::vector<std::string> packArgs(const std::string& out, const std::vector<std::string>& more) {
    // `more` goes between the shared settings and --out. The frame count comes from four beats at
    // 120 BPM lasting 2 seconds, times 8 fps; tests that count 16 frames a bar depend on these
    // values staying together.
    std::vector<std::string> args = {"pack", "--size", "64x36", "--bpm", "120", "--bars", "1", "--fps", "8"};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {"--out", out});
    return args;
}

// Empty text gives a null value instead of a parse error; text that is not JSON still throws and
// fails the test.
Json readJson(const std::string& path) {
    const std::string text = pwtest::readText(path);
    return text.empty() ? Json() : Json::parse(text);
}

// Returns the chosen fields of the first video stream as bare comma-separated values, ending in a
// newline that the expected strings must include. -count_frames makes ffprobe decode the stream,
// so nb_read_frames is counted and not taken from the header. The "file:" prefix keeps a path with
// a colon from being read as a protocol.
std::string probe(const std::string& file, const std::string& entries) {
    return pwtest::runProgram("/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                   "-show_entries", entries, "-of", "csv=p=0", "file:" + file})
        .out;
}

// Every file under root with its modification time: what a run left alone.
std::map<std::string, fs::file_time_type> stamps(const fs::path& root) {
    // Folders are left out. Keys are relative to root, so two snapshots compare with ==, and a
    // file rewritten with the same bytes still shows by its newer time.
    std::map<std::string, fs::file_time_type> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = e.last_write_time();
    }
    return out;
}

// A set, so that packs whose manifests list their clips in another order still compare equal.
std::set<std::string> clipFiles(const Json& manifest) {
    std::set<std::string> files;
    for (const Json& c : manifest["clips"]) files.insert(c["file"].get<std::string>());
    return files;
}

// Looks that come round in 1 bar, in 2 (an effect on the test card) and never (Wave drifts off the beat).
void writeLooks(const std::string& folder) {
    // The file names without .json become the names of the looks, which the tests look for in the
    // manifest and on the page.
    fs::create_directories(folder);
    std::ofstream(folder + "/pulse.json")
        << R"({"source": {"Style": "Solid", "Palette": "Club Neon", "BPM Sync": "1 Beat"}})";
    std::ofstream(folder + "/card-spin.json")
        << R"({"effect": {"Source Color": "Own Style", "Apply": "Hue", "Style": "Angular", "BPM Sync": "1 Beat"}})";
    // The settings stand at the top level here, without "source" around them, so this form of
    // preset is exercised too.
    std::ofstream(folder + "/wave.json") << R"({"Style": "7 Color", "Mode": "Wave", "BPM Sync": "1 Beat"})";
}

// Renders the three looks once, then takes the manifest at its word: what it says of a clip is
// compared with the file itself, and the command it gives is run again.
TEST(RenderPack, EveryClipLoopsAndIsListedWithItsFiles) {
    ScratchDir dir;
    writeLooks(dir / "looks");
    const std::string pack = dir / "pack";
    const pwtest::CommandResult run = runRender(packArgs(pack, {"--looks", dir / "looks"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json manifest = readJson(pack + "/manifest.json");
    ASSERT_EQ(manifest["clips"].size(), 2u) << manifest.dump(2);

    for (const Json& clip : manifest["clips"]) {
        SCOPED_TRACE(clip.dump());
        for (const char* key : {"look", "palette", "file", "thumbnail", "preview", "preset", "bpm", "bars", "fps",
                                "size", "codec", "frames", "seconds", "bytes"})
            EXPECT_TRUE(clip.contains(key)) << key;
        const std::string file = pack + "/" + clip["file"].get<std::string>();
        // 16 frames a bar follow from packArgs: the pulse look with 1 bar has 16 frames and lasts
        // 2 seconds, the card look with 2 bars has 32 and lasts 4.
        const int64_t frames = clip["bars"].get<int64_t>() * 16;
        EXPECT_EQ(clip["frames"], frames);
        EXPECT_DOUBLE_EQ(clip["seconds"].get<double>(), static_cast<double>(frames) / 8.0);
        EXPECT_EQ(clip["bytes"], fs::file_size(file));
        EXPECT_EQ(clip["codec"], "hap");
        // The frames are counted by decoding, so a clip shorter than its manifest entry is noticed
        // even if its header claims otherwise.
        EXPECT_EQ(probe(file, "stream=codec_name,width,height,nb_read_frames"),
                  "hap,64,36," + std::to_string(frames) + "\n");
        EXPECT_EQ(probe(pack + "/" + clip["preview"].get<std::string>(), "stream=codec_name,width,height"),
                  "vp8,64,36\n");
        EXPECT_EQ(pwtest::readPicture(pack + "/" + clip["thumbnail"].get<std::string>()).width, 64);

        // The command the page shows renders the clip again through the loop check.
        std::istringstream words(clip["command"].get<std::string>());
        // The command is split at whitespace with no regard for quotes, which works as long as
        // none of its arguments holds a space.
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        ASSERT_EQ(args.front(), "prismwell-render");
        // runRender supplies the program itself, so the name is dropped from the arguments.
        args.erase(args.begin());
        // The command's paths are relative to the pack folder, while the test runs from elsewhere.
        // Presets are pointed into the pack; the clip goes to again.mov, so that the pack's own
        // file is not overwritten. rfind(..., 0) == 0 tests for a prefix.
        for (std::string& a : args) {
            if (a.rfind("presets/", 0) == 0) a = pack + "/" + a;
            if (a.rfind("clips/", 0) == 0) a = dir / "again.mov";
        }
        // Without --loop the exit code below would say nothing about the clip being seamless.
        EXPECT_NE(std::find(args.begin(), args.end(), "--loop"), args.end());
        const pwtest::CommandResult again = runRender(args);
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(probe(dir / "again.mov", "stream=nb_read_frames"), std::to_string(frames) + "\n");
        // Removed so that the next clip cannot be judged by this one's file.
        fs::remove(dir / "again.mov");
    }
    // The effect look comes round in 2 bars, not 1, and says so.
    const Json& spin = manifest["clips"][0];
    // Relies on the manifest's order, in which card-spin comes before pulse. The pack was asked
    // for 1 bar, so the 2 below is the pack's own choice and has to be explained in the note.
    EXPECT_EQ(spin["look"], "card-spin");
    EXPECT_EQ(spin["bars"], 2);
    EXPECT_NE(spin.value("note", "").find("comes round in 2 bars"), std::string::npos);
    // Wave's drift never comes round: left out, with its reason.
    ASSERT_EQ(manifest["left_out"].size(), 1u);
    EXPECT_EQ(manifest["left_out"][0]["look"], "wave");
    EXPECT_NE(manifest["left_out"][0]["reason"].get<std::string>().find("no number of bars up to 64"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(pack + "/clips/wave--rainbow-7.mov"));
    // A clip carries the ending .part while it is being written; a finished pack holds none.
    for (const std::string& f : pwtest::filesUnder(pack)) EXPECT_EQ(f.find(".part"), std::string::npos) << f;
}

// Reads the preset files in the source tree and renders nothing, so a built-in look that drops the
// last use of a style or mode is caught cheaply.
TEST(RenderPack, BuiltInLooksCoverEveryStyleAndTheMovingStripModes) {
    std::set<std::string> styles, modes;
    int effects = 0, looks = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(PW_SOURCE_DIR "/apps/render/pack/looks")) {
        const Json look = readJson(e.path().string());
        ++looks;
        // A look holds its settings under "effect" or, failing that, under "source"; both kinds
        // count towards the styles covered.
        const Json& settings = look.contains("effect") ? look["effect"] : look["source"];
        effects += look.contains("effect") ? 1 : 0;
        styles.insert(settings.value("Style", ""));
        // A Mode set beside another style does not count as covering that strip mode.
        if (settings.value("Style", "") == "7 Color") modes.insert(settings.value("Mode", ""));
    }
    // Lower bounds, so new looks can be added without touching the test.
    EXPECT_GE(looks, 12);
    EXPECT_GE(effects, 2);
    for (const char* style : {"Solid", "Combo Split", "Gradient", "Radial", "Angular", "60-30-10", "7 Color"})
        EXPECT_TRUE(styles.count(style)) << style;
    // Wave drifts off the beat and never comes round: it cannot be a seamless loop.
    for (const char* mode : {"Run", "Chase", "Rings", "Spin"}) EXPECT_TRUE(modes.count(mode)) << mode;
}

// Three looks in three palettes, nine clips in all: one palette from --colors, named "brand" in
// the manifest, and two built-in ones.
TEST(RenderPack, PalettesPaintEveryLookAndABrandPaletteFillsTheSlots) {
    ScratchDir dir;
    const std::string pack = dir / "pack";
    // The form the manifest must use. The argument below gives the same colours partly in lower
    // case and with a space after a comma, so both have to be evened out.
    const std::vector<std::string> brand = {"#FF0000", "#00FF00", "#0000FF"};
    const pwtest::CommandResult run =
        runRender(packArgs(pack, {"--looks", "solid-pulse,strip-chase,card-hue-spin", "--colors",
                                  "#ff0000, #00FF00,#0000ff", "--palettes", "fire,Deep Ocean"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json manifest = readJson(pack + "/manifest.json");
    // Clips grouped by palette: the looks it was painted on, and its distinct swatch lists as
    // text. A palette that shows alike on its three looks leaves one entry in the second set.
    std::map<std::string, std::set<std::string>> looksIn;
    std::map<std::string, std::set<std::string>> swatchesOf;
    for (const Json& clip : manifest["clips"]) {
        looksIn[clip["palette"]].insert(clip["look"].get<std::string>());
        swatchesOf[clip["palette"]].insert(clip["swatches"].dump());
    }
    const std::set<std::string> all = {"solid-pulse", "strip-chase", "card-hue-spin"};
    EXPECT_EQ(looksIn["brand"], all);
    // Asked for as "fire", listed as "Fire": the palette is found whatever the case and goes by
    // its proper name.
    EXPECT_EQ(looksIn["Fire"], all);
    EXPECT_EQ(looksIn["Deep Ocean"], all);
    // A palette shows the same colours on every look, 7 Color and the effect's own style included.
    EXPECT_EQ(swatchesOf["brand"], std::set<std::string>{Json(brand).dump()});
    EXPECT_EQ(swatchesOf["Fire"].size(), 1u);
    EXPECT_EQ(swatchesOf["Deep Ocean"].size(), 1u);
    // Without this, a pack that gave both palettes the same swatches would pass the two size
    // checks above.
    EXPECT_NE(swatchesOf["Fire"], swatchesOf["Deep Ocean"]);
    // The effect takes a built-in palette as its style's palette.
    const Json preset = readJson(pack + "/presets/card-hue-spin--fire.json");
    EXPECT_EQ(preset["effect"]["Style Palette"], "Fire");
}

// Draws a picture in three colours, asks the palette command what it sees there, and then lets a
// pack take its palette from the same picture. The two answers must agree.
TEST(RenderPack, APaletteFromAPictureIsThePaletteCommandsOwn) {
    ScratchDir dir;
    const std::string picture = dir / "bands.png";
    ASSERT_EQ(runRender({"source", "--colors", "#FF3366,#22CCFF,#FFD400", "--set", "Style=Combo Split", "--size",
                         "160x90", "--out", picture})
                  .exitCode,
              0);
    const pwtest::CommandResult palette = runRender({"palette", "--from", picture, "--json"});
    ASSERT_EQ(palette.exitCode, 0) << palette.err;
    // The palette command's answer is the reference, not the three colours drawn, so this test
    // does not depend on how exactly they are recovered.
    const Json colours = Json::parse(palette.out)["colors"];
    ASSERT_FALSE(colours.empty());

    const std::string pack = dir / "pack";
    const pwtest::CommandResult run = runRender(packArgs(pack, {"--looks", "solid-pulse", "--palette-from", picture}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json clips = readJson(pack + "/manifest.json")["clips"];
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0]["palette"], "brand");
    // Compares JSON arrays, so the order of the colours has to match as well as their codes.
    EXPECT_EQ(clips[0]["swatches"], colours);
}

// Four runs into one folder: a full one, one with nothing to do, one after a clip was damaged, and
// one with another codec. The counts in the summary line tell how many clips were rendered or
// kept.
TEST(RenderPack, ASecondRunKeepsWhatIsCompleteAndRendersWhatChanged) {
    ScratchDir dir;
    const std::string pack = dir / "pack";
    const std::vector<std::string> looks = {"--looks", "solid-pulse,strip-chase"};
    ASSERT_EQ(runRender(packArgs(pack, looks)).exitCode, 0);
    const auto before = stamps(pack);

    const pwtest::CommandResult same = runRender(packArgs(pack, looks));
    ASSERT_EQ(same.exitCode, 0) << same.err;
    EXPECT_NE(same.out.find("2 clips (0 rendered, 2 kept)"), std::string::npos) << same.out;
    // Not const, because operator[] is used on it below: a file that has gone missing gets a
    // default time there and fails the comparison.
    auto after = stamps(pack);
    for (const auto& [file, stamp] : before) {
        // The manifest and the page may be written anew by a run that renders nothing; the clips
        // and what belongs to them may not.
        if (file != "manifest.json" && file != "index.html") {
            EXPECT_EQ(after[file], stamp) << file;
        }
    }

    // A clip cut short is no longer complete; another codec is other settings.
    fs::resize_file(pack + "/clips/strip-chase--own-colors.mov", 100);
    // strip-chase was cut to 100 bytes and is rendered again; solid-pulse is untouched and kept.
    const pwtest::CommandResult cut = runRender(packArgs(pack, looks));
    EXPECT_NE(cut.out.find("(1 rendered, 1 kept)"), std::string::npos) << cut.out;
    std::vector<std::string> prores = looks;
    prores.insert(prores.end(), {"--codec", "prores"});
    // The looks are the same, but neither HAP clip may pass for a ProRes one, so both are rendered
    // again.
    const pwtest::CommandResult other = runRender(packArgs(pack, prores));
    EXPECT_NE(other.out.find("(2 rendered, 0 kept)"), std::string::npos) << other.out;
    const Json manifest = readJson(pack + "/manifest.json");
    for (const Json& clip : manifest["clips"]) EXPECT_EQ(clip["codec"], "prores");
}

// Renders the same three clips twice, once in one run and once as two shards into a shared folder,
// and expects the joined shards to list the same files as the whole.
TEST(RenderPack, ShardsSplitThePackAndTheIndexJoinsThem) {
    ScratchDir dir;
    const std::vector<std::string> looks = {"--looks", "solid-pulse,strip-chase,strip-fill", "--palettes", "Fire"};
    const std::string whole = dir / "whole", split = dir / "split";
    ASSERT_EQ(runRender(packArgs(whole, looks)).exitCode, 0);
    std::vector<std::set<std::string>> shares;
    for (const char* shard : {"1/2", "2/2"}) {
        std::vector<std::string> args = looks;
        args.insert(args.end(), {"--shard", shard});
        const pwtest::CommandResult run = runRender(packArgs(split, args));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A shard writes no page: shards at once would race for it.
        EXPECT_FALSE(fs::exists(split + "/index.html"));
        // Both shards write into one folder, so after the second run the records of the first are
        // there too. Taking away the earlier shares leaves what this shard added.
        std::set<std::string> records;
        for (const fs::directory_entry& e : fs::directory_iterator(split + "/records"))
            records.insert(e.path().filename().string());
        for (const std::set<std::string>& earlier : shares) {
            for (const std::string& r : earlier) records.erase(r);
        }
        // A shard that adds nothing would mean that the other had done all the work.
        EXPECT_FALSE(records.empty()) << shard;
        shares.push_back(records);
    }
    // The manifest and the page of a sharded pack come from this separate run, to be started once
    // the shards have ended.
    const pwtest::CommandResult index = runRender({"pack", "--index", split});
    ASSERT_EQ(index.exitCode, 0) << index.err;
    EXPECT_EQ(clipFiles(readJson(split + "/manifest.json")), clipFiles(readJson(whole + "/manifest.json")));
    EXPECT_TRUE(fs::exists(split + "/index.html"));
    // A folder that is not there is a bad request, not an empty pack.
    EXPECT_EQ(runRender({"pack", "--index", dir / "nothing"}).exitCode, 2);
}

// A finished pack comes first; then most of the bad requests are aimed at it, to show that a
// refusal leaves its files alone.
TEST(RenderPack, BadInputIsRefusedInOneLineAndWhatWasCompleteStays) {
    ScratchDir dir;
    const std::string pack = dir / "pack";
    ASSERT_EQ(runRender(packArgs(pack, {"--looks", "solid-pulse"})).exitCode, 0);
    const auto before = stamps(pack);
    fs::create_directories(dir / "bad-json");
    // Cut off after the colon, so it is not valid JSON. The next preset is valid JSON with a
    // misspelt label, which has to be refused at a later step.
    std::ofstream(dir / "bad-json/x.json") << "{\"Style\": ";
    fs::create_directories(dir / "bad-setting");
    std::ofstream(dir / "bad-setting/x.json") << R"({"source": {"Style": "Radiall"}})";
    fs::create_directories(dir / "empty");
    std::ofstream(dir / "file") << "not a folder";
    struct Case {
        std::vector<std::string> args;
        std::string out;
        const char* said;
    };
    // The last row has valid arguments but a regular file as its output folder, so clips/ cannot
    // be made inside it.
    const Case cases[] = {
        {{"--looks", "solid-pulse,strip-chace"}, pack, "no built-in look and no folder \"strip-chace\""},
        {{"--looks", "solid-pulse", "--palettes", "Fier"}, pack, "no palette \"Fier\". Did you mean \"Fire\""},
        {{"--looks", "solid-pulse", "--colors", "#FF00"}, pack, "\"#FF00\" is not a colour"},
        {{"--looks", "solid-pulse", "--palette-from", dir / "missing.png"}, pack, "missing.png"},
        {{"--looks", dir / "missing/"}, pack, "no such folder"},
        {{"--looks", dir / "empty"}, pack, "holds no preset"},
        {{"--looks", dir / "bad-json"}, pack, "not valid JSON"},
        {{"--looks", dir / "bad-setting"}, pack, "Radiall"},
        {{"--looks", "solid-pulse", "--shard", "3/2"}, pack, "--shard 3/2"},
        {{"--looks", "solid-pulse"}, dir / "file", "cannot make clips/"},
    };
    for (const Case& c : cases) {
        const pwtest::CommandResult run = runRender(packArgs(c.out, c.args));
        EXPECT_EQ(run.exitCode, 2) << c.said << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // Exactly one newline: the message is a single line, with no usage text or second error
        // after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Stricter than for a second run: here the times of manifest.json and index.html must stay
        // as well, because a refused run may not write even those.
        EXPECT_EQ(stamps(pack), before) << c.said;
    }
}

// Interrupts a pack during its second clip, once with each signal. The clip under way must vanish
// while the finished one stays in the manifest.
TEST(RenderPack, ASignalTakesBackTheClipUnderWayAndKeepsThoseComplete) {
    for (int signal : {SIGINT, SIGTERM}) {
        ScratchDir dir;
        const std::string pack = dir / "pack";
        // Made with the same size, bars and fps as the interrupted run below, so that run finds
        // this clip complete and goes straight to strip-chase.
        ASSERT_EQ(runRender({"pack", "--size", "64x36", "--bars", "32", "--fps", "24", "--looks", "solid-pulse",
                             "--out", pack})
                      .exitCode,
                  0);
        // The next clip is long enough to be caught under way on a loaded machine: 32 bars, 1536 frames.
        std::vector<std::string> args = {
            "pack",  "--size", "64x36", "--bars", "32", "--fps", "24", "--looks", "solid-pulse,strip-chase",
            "--out", pack};
        // Started without waiting for its end, so the test can watch the folder and send the
        // signal while it renders.
        pwtest::StartedProgram render(PW_RENDER_COMMAND, args);
        const std::string partial = pack + "/clips/strip-chase--own-colors.mov.part";
        // Waits on the pack's own output; the bound only keeps a broken run from hanging the test.
        for (int polls = 0; !fs::exists(partial) && polls < 60000; ++polls)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Stops here if the clip was never seen under way: a signal sent then would prove nothing.
        ASSERT_TRUE(fs::exists(partial));
        render.signal(signal);
        const pwtest::CommandResult run = render.wait();
        // The shell's convention for a program ended by a signal: 130 for SIGINT (2), 143 for
        // SIGTERM (15).
        EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
        EXPECT_NE(run.err.find("removed " + partial), std::string::npos) << run.err;
        const std::vector<std::string> files = pwtest::filesUnder(pack);
        for (const std::string& f : files) {
            EXPECT_EQ(f.find(".part"), std::string::npos) << f;
            // Wider than the clip itself: no preview, thumbnail or preset of the interrupted look
            // may remain either.
            EXPECT_EQ(f.find("strip-chase"), std::string::npos) << f;
        }
        // The first look's clip stays, listed.
        EXPECT_EQ(clipFiles(readJson(pack + "/manifest.json")),
                  std::set<std::string>{"clips/solid-pulse--club-neon.mov"});
    }
}

// The page in Chromium, headless, from file://, driven by the probe page beside it.
TEST(RenderPack, ThePageShowsEveryClipPlaysItsPreviewsAndFilters) {
    // Two of the three looks come round, so the palettes Fire and Ice give four clips, and Wave is
    // left out once for each palette.
    ScratchDir dir;
    writeLooks(dir / "looks");
    const std::string pack = dir / "pack";
    const pwtest::CommandResult made = runRender(packArgs(pack, {"--looks", dir / "looks", "--palettes", "Fire,Ice"}));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    fs::copy_file(PW_SOURCE_DIR "/tests/render/data/pack_probe.html", pack + "/probe.html");
    const pwtest::CommandResult browser = pwtest::runProgram(
        "/usr/bin/chromium", {"--headless=new", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                              "--enable-logging=stderr", "--v=0", "--user-data-dir=" + (dir / "profile"),
                              "--virtual-time-budget=10000", "--dump-dom", "file://" + pack + "/probe.html"});
    ASSERT_EQ(browser.exitCode, 0) << browser.err;
    // The page logs nothing: any console line is an error it met.
    EXPECT_EQ(browser.err.find(":CONSOLE"), std::string::npos) << browser.err;
    // The probe page leaves what it saw as JSON in this element; the text between the mark and the
    // next closing tag is cut out and parsed.
    const std::string mark = "<pre id=\"result\">";
    const size_t start = browser.out.find(mark);
    ASSERT_NE(start, std::string::npos) << browser.out;
    const size_t end = browser.out.find("</pre>", start);
    const Json seen = Json::parse(browser.out.substr(start + mark.size(), end - start - mark.size()));

    const Json manifest = readJson(pack + "/manifest.json");
    std::set<std::string> cards;
    for (const Json& c : seen["cards"]) cards.insert(c["file"].get<std::string>());
    // The count is compared as well as the set, since a clip shown on two cards would vanish in
    // the set.
    EXPECT_EQ(seen["cards"].size(), manifest["clips"].size());
    EXPECT_EQ(cards, clipFiles(manifest));
    EXPECT_EQ(manifest["clips"].size(), 4u);
    for (const Json& link : seen["links"]) {
        const std::string target = link.get<std::string>();
        // A link with a scheme, such as https:, holds a colon; a path relative to the pack does
        // not.
        EXPECT_EQ(target.find(':'), std::string::npos) << target << ": only the pack's own files";
        EXPECT_TRUE(fs::is_regular_file(pack + "/" + target)) << target;
    }
    // A card tells its look, palette, tempo, length, size, codec and file size.
    const Json& first = manifest["clips"][0];
    // Takes the first card to be the manifest's first clip, so the page has to keep the manifest's
    // order.
    const std::string text = seen["cards"][0]["text"];
    for (const std::string& shown :
         {first["look"].get<std::string>(), first["palette"].get<std::string>(), std::string("BPM 120"),
          "bars " + first["bars"].dump(), std::string("64x36"), std::string("HAP"), std::string(" KB")})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << " in " << text;

    EXPECT_EQ(seen["videoError"], 0);
    // The preview's time has to move on; a video that loads without an error but stands still
    // fails here.
    EXPECT_GT(seen["laterTime"].get<double>(), seen["startTime"].get<double>());

    // Works out from the manifest which files a filter should leave: those whose `key` equals the
    // value that the probe chose.
    auto expected = [&](const char* key, const std::string& value) {
        std::set<std::string> files;
        for (const Json& c : manifest["clips"]) {
            if (c[key] == value) files.insert(c["file"].get<std::string>());
        }
        return files;
    };
    const std::set<std::string> byStyle = seen["byStyle"], byPalette = seen["byPalette"];
    EXPECT_EQ(byStyle, expected("style", seen["style"]));
    EXPECT_EQ(byPalette, expected("palette", seen["palette"]));
    // Four clips in two styles and two palettes: a filter has to hide something. One that hid
    // nothing would show all the cards and fail here.
    EXPECT_LT(byStyle.size(), cards.size());
    EXPECT_LT(byPalette.size(), cards.size());
    // Counted after the filters were tried: all cards have to be back.
    EXPECT_EQ(seen["shownAfter"], cards.size());
    // The looks left out are on the page with their reasons.
    ASSERT_EQ(seen["leftOut"].size(), 2u);
    // A look is left out per palette, so the entry names both before its reason.
    EXPECT_NE(seen["leftOut"][0].get<std::string>().find("wave in Fire: "), std::string::npos);
}

}  // namespace
