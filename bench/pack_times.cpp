// A clip pack's wall time against its parts, in one run: the pack as
// prismwell-render pack makes it, then the same clips' frames rendered only
// (read back, as the pack reads them) and those frames encoded only (each
// clip, its thumbnail and its preview). Rendering and encoding overlap in the
// pack, so its wall time should come close to the larger part.
//
//   pw-bench-pack [--size WxH] [--bars N] [--fps F]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/common/command_error.h"
#include "apps/common/preset.h"
#include "apps/common/session.h"
#include "apps/common/size_option.h"
#include "apps/common/test_card.h"
#include "apps/render/clip_writer.h"
#include "apps/render/layer_stack.h"
#include "apps/render/loop_check.h"
#include "apps/render/pack/previews.h"
#include "apps/render/pack/runner.h"
#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace pw::render;

// Looks that come round in the bars asked, so that no clip is rendered twice.
constexpr const char* kLooks = "solid-pulse,combo-split,radial-nebula,strip-chase,strip-rings,card-colorize";

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the two later passes need to know of a clip in the pack. The frame count is the manifest's
// own, without the extra frames that the loop check compares.
struct Clip {
    Plugin plugin;
    std::string preset;
    int64_t frames;
};

std::vector<Clip> clipsOf(const fs::path& pack) {
    std::ifstream in(pack / "manifest.json");
    const nlohmann::json manifest = nlohmann::json::parse(in);
    std::vector<Clip> clips;
    for (const nlohmann::json& c : manifest["clips"]) {
        // The plugin is told from the command kept in the manifest: "effect" with a space on both
        // sides means the effect, and any other command counts as a source.
        const std::string command = c["command"];
        clips.push_back({command.find(" effect ") != std::string::npos ? Plugin::Effect : Plugin::Source,
                         (pack / c["preset"].get<std::string>()).string(), c["frames"].get<int64_t>()});
    }
    return clips;
}

// Runs three timed passes whose order matters: the pack comes first because its manifest names the
// clips, and the rendering pass keeps the frames that the encoding pass writes.
int run(int argc, char** argv) {
    PackRequest request;
    request.size = std::pair<uint32_t, uint32_t>{320, 180};
    request.bars = 4;
    request.fps = 30;
    request.looks = kLooks;
    // Options are read in pairs, so a last option without a value is ignored, as is an unknown
    // pair; what isn't given keeps the default set above.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0) request.size = parseSize(argv[i + 1]);
        if (std::strcmp(argv[i], "--bars") == 0) request.bars = std::atoll(argv[i + 1]);
        if (std::strcmp(argv[i], "--fps") == 0) request.fps = std::atof(argv[i + 1]);
    }
    const auto [width, height] = *request.size;
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char scratch[] = "/tmp/pw-bench-pack-XXXXXX";
    if (mkdtemp(scratch) == nullptr) return 1;
    const fs::path root = scratch;
    request.out = (root / "pack").string();

    std::fprintf(stderr, "pack: the whole pack ...\n");
    Clock::time_point start = Clock::now();
    runPack(request);
    const double wall = since(start);
    const std::vector<Clip> clips = clipsOf(request.out);

    // Rendering only: the same frames, and the few after each clip the loop check compares.
    std::fprintf(stderr, "pack: rendering only ...\n");
    // Indexed like clips. Keeping the frames in memory lets the encoding pass run without any
    // rendering in its time.
    std::vector<std::vector<Image>> frames;
    start = Clock::now();
    {
        // One session serves all the clips. It ends with this block, before the time is taken, so
        // opening and closing it both count as rendering.
        Session session({Plugin::Source, Plugin::Effect}, "");
        const Timing timing{request.fps, request.bpm};
        for (const Clip& clip : clips) {
            SettingsParser parser(session.module(clip.plugin));
            const auto settings = Preset::read(clip.preset, {clip.plugin}).settings(clip.plugin, parser);
            // Declared ahead of the stack and outside the branch below, so that the texture
            // outlives the stack whose inputs point at its description. A source leaves both
            // empty.
            std::optional<pw::host::InputTexture> card;
            std::vector<const FFGLTextureStruct*> inputs;
            if (clip.plugin == Plugin::Effect) {
                const std::vector<uint8_t> rows = bottomUpRows(testCard(width, height));
                pw::host::Result<pw::host::InputTexture> created =
                    pw::host::InputTexture::create(width, height, rows.data());
                if (!created) throw failure("cannot create the test card's texture: " + created.error());
                card.emplace(std::move(*created));
                // The pointer must come from card, where the texture now lives, and not from the
                // result it was moved out of.
                inputs.push_back(&card->desc());
            }
            LayerStack stack(timing, width, height);
            stack.add(session.module(clip.plugin), settings, inputs, true);
            frames.emplace_back();
            // The extra frames are run and read back like the others, so their cost counts, but
            // they aren't kept. With 240 frames in the clip, frames 0 to 239 are stored and those
            // from 240 on are dropped.
            for (int64_t f = 0; f < clip.frames + kComparedFrames; ++f) {
                stack.run(f, true);
                Image picture = stack.picture();
                if (f < clip.frames) frames.back().push_back(std::move(picture));
            }
        }
    }
    const double rendering = since(start);

    // Encoding only: the clips from the frames kept, then their thumbnails and previews.
    std::fprintf(stderr, "pack: encoding only ...\n");
    // Looked up before the clock starts, so that the search isn't counted as encoding.
    const std::string ffmpeg = ClipWriter::findFfmpeg();
    start = Clock::now();
    for (size_t i = 0; i < clips.size(); ++i) {
        const std::string clip = (root / ("clip" + std::to_string(i) + ".mov")).string();
        ClipWriter writer(ffmpeg, clip, ClipFormat::Hap, width, height, request.fps);
        for (const Image& frame : frames[i]) writer.write(frame);
        // The clip has to be finished before the preview job is given its path. Both are finished
        // within the loop, so one clip is done before the next begins.
        writer.finish();
        PreviewJob preview(ffmpeg, clip, clip + ".png", clip + ".webm");
        preview.finish();
    }
    const double encoding = since(start);
    fs::remove_all(root);

    // The larger part is the least a perfect overlap could take. With 10 s of rendering and 6 s of
    // encoding, a pack of 10.5 s gives 1.05 and is ok, while one after the other would give 1.6
    // and miss.
    const double parts = std::max(rendering, encoding);
    const double ratio = wall / parts;
    int64_t total = 0;
    for (const Clip& c : clips) total += c.frames;
    const std::string what = std::to_string(clips.size()) + " clips, " + std::to_string(total) + " frames at " +
                             std::to_string(width) + "x" + std::to_string(height) + ", HAP";
    pwbench::printRow({"Pack wall time (" + what + ")", pwbench::fixed(wall, 2) + " s", "one run",
                       pwbench::fixed(ratio, 2) + " x larger part", "<= 1.1", ratio <= 1.1 ? "ok" : "MISSED"});
    // Each part is shown against the larger one, so one of these two rows reads 1.00; in the
    // example above the other reads 0.60.
    pwbench::printRow({"Pack part: rendering the frames only", pwbench::fixed(rendering, 2) + " s", "one run",
                       pwbench::fixed(rendering / parts, 2), "-", "-"});
    pwbench::printRow({"Pack part: encoding them only (clip, thumbnail, preview)", pwbench::fixed(encoding, 2) + " s",
                       "one run", pwbench::fixed(encoding / parts, 2), "-", "-"});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const CommandError& e) {
        std::fprintf(stderr, "pw-bench-pack: %s\n", e.what());
        return 1;
    }
}
