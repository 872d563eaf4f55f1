/*
 * Renders a pack clip by clip, checks that each comes round, and writes the records, manifest and
 * page. runPack() settles the whole plan and its settings first, drops the clips whose records
 * still match, then renders the others in plan order. While one clip renders, the preview of the
 * one before is encoded, so a single PendingClip is carried along and its record is written once
 * that preview is done. Interrupts and command errors unwind to handlers at the end of runPack(),
 * which settle the pending clip and, unless the run is a shard, rewrite the page. runPackIndex()
 * does the last step alone, from the records already there.
 */
#include "apps/render/pack/runner.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "apps/common/colour_params.h"
#include "apps/common/command_error.h"
#include "apps/common/preset.h"
#include "apps/common/session.h"
#include "apps/common/settings.h"
#include "apps/common/test_card.h"
#include "apps/common/text_file.h"
#include "apps/render/frame_sink.h"
#include "apps/render/interrupt.h"
#include "apps/render/layer_stack.h"
#include "apps/render/loop_check.h"
#include "apps/render/pack/looks.h"
#include "apps/render/pack/manifest.h"
#include "apps/render/pack/palettes.h"
#include "apps/render/pack/plan.h"
#include "apps/render/pack/previews.h"
#include "apps/render/progress.h"
#include "apps/render/render_command.h"

namespace pw::render {
namespace {

namespace fs = std::filesystem;

std::string inPack(const std::string& pack, const std::string& relative) {
    return (fs::path(pack) / relative).string();
}

// The colours of the slots the instance shows, as its palette paints them.
std::vector<std::string> swatches(host::Instance& instance) {
    std::vector<std::string> out;
    const host::Module& module = instance.module();
    for (char slot = 'A'; slot <= 'H'; ++slot) {
        const host::ParamInfo* hue = module.findParam(std::string("Color ") + slot);
        // Slots the module lacks or does not show are skipped, so the list can be shorter than
        // eight. Both callers run frame 0 before asking, so visibility and values are those the
        // instance has after a frame.
        if (hue == nullptr || instance.visibility(hue->index) != ffgl::kTrue) continue;
        const auto colour = colourParams(module, *hue);
        if (colour[1] == nullptr || colour[2] == nullptr) continue;
        out.push_back(nearestHexColour(instance.getFloat(hue->index), instance.getFloat(colour[1]->index),
                                       instance.getFloat(colour[2]->index)));
    }
    return out;
}

// The picture an effect look recolours, at one size.
class Card {
public:
    Card(Plugin plugin, uint32_t width, uint32_t height) {
        // A source look gets no input: texture_ stays empty and inputs() returns an empty list.
        if (plugin != Plugin::Effect) return;
        const std::vector<uint8_t> rows = bottomUpRows(testCard(width, height));
        host::Result<host::InputTexture> created = host::InputTexture::create(width, height, rows.data());
        if (!created) throw failure("cannot create the test card's texture: " + created.error());
        texture_.emplace(std::move(*created));
    }
    std::vector<const FFGLTextureStruct*> inputs() const {
        if (!texture_) return {};
        // The pointer leads into texture_, so the card must outlive whatever draws with it.
        // render() and fewestBars() declare the card before the stack, which is therefore
        // destroyed first.
        return {&texture_->desc()};
    }

private:
    std::optional<host::InputTexture> texture_;
};

// Carries a signal out of the frame loops to runPack(). It is not a CommandError, so the handlers
// for failed renders do not catch it.
struct Interrupted {};

// What rendering a clip and the frames after it showed.
struct Rendered {
    std::vector<std::string> freeClocks;  // the look never comes round
    int difference = 0;                   // the frames after the clip against its first ones
    std::vector<std::string> swatches;
};

// A clip of the look as the pack renders it, at one size and timing.
struct ClipRun {
    // The module and the settings are held by reference, so what the run is made from must outlive
    // it.
    const std::shared_ptr<host::Module>& module;
    const std::vector<host::ParamChange>& settings;
    Plugin plugin;
    Timing timing;

    // Renders frames 0..count-1 into the sink, then the first few after them,
    // compared with the first ones: the clip written is the clip checked.
    // Throws Interrupted between frames once a signal came.
    Rendered render(uint32_t width, uint32_t height, int64_t count, FrameSink& sink, Progress& progress) const {
        const Card card(plugin, width, height);
        LayerStack stack(timing, width, height);
        host::Instance& output = stack.add(module, settings, card.inputs(), true);
        Rendered r;
        std::vector<Image> first;
        // The extra frames continue the same stack past the end of the clip. With a count of 240,
        // frame 240 is compared with first[0] and frame 241 with first[1]; a look that comes round
        // shows the same pictures again.
        for (int64_t frame = 0; frame < count + kComparedFrames; ++frame) {
            if (interruptSignal() != 0) throw Interrupted{};
            stack.run(frame, true);
            if (frame == 0) {
                // Tested after one frame and before anything goes to the sink, so a look that
                // cannot loop costs a single frame. The early return leaves difference at 0, which
                // is why callers must look at freeClocks before they trust the difference.
                r.freeClocks = freeRunningClocks(output, nullptr);
                if (!r.freeClocks.empty()) return r;
                r.swatches = swatches(output);
            }
            const Image picture = stack.picture();
            if (frame < count) {
                // The clip's own frames are what is written and counted as progress. The compared
                // frames after it do neither, so the file has exactly count frames and the
                // progress total needs no allowance for them.
                sink.write(picture);
                progress.advance();
                if (frame < kComparedFrames) first.push_back(picture);
            } else {
                // The largest difference over the compared frames is kept, so one bad frame is
                // enough to fail the clip.
                r.difference = std::max(r.difference, largestDifference(first[frame - count], picture));
            }
        }
        return r;
    }

    // The fewest bars, up to kLoopSearchBars, after which the look comes round.
    std::optional<int64_t> fewestBars(uint32_t width, uint32_t height, int64_t count) const {
        // The search runs on a small picture to be quick. A clip no wider than kTrialWidth keeps
        // its size; a wider one shrinks in proportion, and the floor of 1 keeps a very wide, flat
        // clip from rounding down to a height of zero.
        const uint32_t trialWidth = std::min(width, kTrialWidth);
        const uint32_t trialHeight = std::max(1u, height * trialWidth / width);
        const Card card(plugin, trialWidth, trialHeight);
        LayerStack stack(timing, trialWidth, trialHeight);
        stack.add(module, settings, card.inputs(), true);
        stack.run(0, true);
        return compareBars(stack, timing, 0, count, kLoopSearchBars,
                           [] {
                               // Throwing through the callback is how a signal ends the search, as
                               // it ends render().
                               if (interruptSignal() != 0) throw Interrupted{};
                           })
            .smallest;
    }
};

// The palette's colours as a source's slots show them.
std::vector<std::string> paletteColours(const std::shared_ptr<host::Module>& source, const std::string& label) {
    // The slots' values are read here, not the picture, so a few pixels are enough.
    constexpr uint32_t kProbeSize = 4;
    LayerStack stack(Timing{}, kProbeSize, kProbeSize);
    host::Instance& probe =
        stack.add(source, parseSettings(source, {"Style=Gradient", "Palette=" + label}, "--palettes"), {}, true);
    // The frame has to run before swatches() reads the slots, as in render().
    stack.run(0, true);
    return swatches(probe);
}

// The label an option is left at by the settings.
std::string optionLabel(const host::Module& module, const std::vector<host::ParamChange>& settings,
                        const std::string& name) {
    const host::ParamInfo* option = findParam(module, name);
    // A missing option is a failure, not a usage error: the names passed in are fixed in this
    // code, so the user cannot have mistyped them.
    if (option == nullptr || option->elements.empty()) throw failure(module.path() + " has no \"" + name + "\" option");
    return settledLabel(*option, settings);
}

std::string reRenderCommand(Plugin plugin, const ClipFiles& files, const PackRequest& request, uint32_t width,
                            uint32_t height, int64_t bars, const std::string& codec) {
    // The preset and clip paths are relative to the pack, so the command is meant to be run from
    // inside the pack folder. The bars are those of the clip as written, which may differ from
    // those asked for.
    return std::string("prismwell-render ") + pluginName(plugin) + " --preset " + files.preset + " --size " +
           std::to_string(width) + "x" + std::to_string(height) + " --fps " + number(request.fps) + " --bpm " +
           number(request.bpm) + " --bars " + std::to_string(bars) + " --loop --codec " + codec + " --out " +
           files.clip;
}

// A clip whose preview is being made while the next one renders; its record
// is written once the preview is whole.
struct PendingClip {
    // Owns the running ffmpeg: destroying it waits for the process and, without a successful
    // finish(), removes its unfinished files.
    std::unique_ptr<PreviewJob> preview;
    std::string id;
    PackJson record;
};

}  // namespace

void runPack(const PackRequest& request) {
    catchInterrupts();
    // Everything the user typed is checked before anything is written.
    const Timing timing{request.fps, request.bpm};
    const FrameSpan span = frameSpan(timing, 0.0, std::nullopt, request.bars);
    const std::string codec = request.codec.empty() ? "hap" : request.codec;
    // Here the codec is checked without touching the pack. checkOutput() below looks at a real
    // clip path, after the folders are made.
    checkCodec("clip.mov", codec);
    const uint32_t width = request.size ? request.size->first : kDefaultWidth;
    const uint32_t height = request.size ? request.size->second : kDefaultHeight;
    // No --shard leaves 1/1, which takes the whole plan, as position % 1 + 1 is 1 for every clip.
    const Shard shard = request.shard.empty() ? Shard{} : parseShard(request.shard);
    // Kept apart from the shard itself because an explicit 1/1 also renders everything, yet still
    // leaves the page to --index.
    const bool sharded = !request.shard.empty();
    const std::vector<Look> looks = chosenLooks(request.looks);
    std::vector<std::string> brand;
    for (const Rgb8& c : brandColours(request.brand)) brand.push_back(hexText(c));

    Session session({Plugin::Source, Plugin::Effect}, request.modulesDir);
    const std::shared_ptr<host::Module>& source = session.module(Plugin::Source);
    std::vector<PaletteEntry> palettes;
    // The brand palette goes in front, so each look's brand clip comes before its clips in the
    // named palettes.
    if (!brand.empty()) palettes.push_back({kBrandPalette, std::nullopt, brand});
    if (!request.palettes.empty()) {
        for (PaletteEntry& p : namedPalettes(*source, request.palettes)) {
            // The colours come from a probe of the source module, so they match what its slots
            // show for that label. The label must be set, as it is read without a test.
            p.colours = paletteColours(source, *p.label);
            palettes.push_back(std::move(p));
        }
    }

    // Every clip's settings, read as --preset reads them: a look that is not
    // a good preset stops the pack before it starts.
    auto settingsOf = [&](Plugin plugin, const PackJson& preset, const std::string& where) {
        // A fresh parser for each call, so nothing carries over from one look or clip to the next.
        // The where text is what an error message points to.
        SettingsParser parser(session.module(plugin));
        return Preset::parse(preset.dump(), where, {plugin}).settings(plugin, parser);
    };
    const std::vector<ClipPlan> plan = planClips(looks, palettes, [&](const Look& look) {
        const char* section = look.plugin == Plugin::Effect ? "effect" : "source";
        // The section name is put back around the settings so that a look goes through the same
        // parsing as a whole preset file. No palette has been applied yet, so the facts are the
        // look's own.
        const std::vector<host::ParamChange> own =
            settingsOf(look.plugin, PackJson{{section, look.settings}}, "look " + look.name);
        const host::Module& module = *session.module(look.plugin);
        LookFacts facts{optionLabel(module, own, "Style"), ""};
        const bool sevenColor = facts.style == "7 Color";
        // 7 Color paints with a seven-colour set, or with the slots once Color Count is set.
        if (sevenColor && optionLabel(module, own, "Color Count") != "Auto") {
            facts.ownPalette = "own colors";
        } else {
            // 7 Color is tested first, for either plug-in: a 7 Color effect look reads "Colors",
            // another effect look "Style Palette", another source look "Palette".
            facts.ownPalette = optionLabel(module, own,
                                           sevenColor                      ? "Colors"
                                           : look.plugin == Plugin::Effect ? "Style Palette"
                                                                           : "Palette");
        }
        return facts;
    });
    std::vector<std::vector<host::ParamChange>> settings;
    for (const ClipPlan& clip : plan)
        settings.push_back(settingsOf(clip.look->plugin, clip.preset, clipFiles(clip.id).preset));

    // Before the pack's folders are made: a refusal leaves nothing behind.
    const std::string ffmpeg = ClipWriter::findFfmpeg();
    makePackFolders(request.out);
    // Codec, size and frame count are the same across the plan, so checking the first clip speaks
    // for the others. front() needs a plan with at least one clip.
    checkOutput(inPack(request.out, clipFiles(plan.front().id).clip), codec, width, height, span.count, false);

    // What this run renders: its share, less the clips already complete with the same settings.
    std::vector<size_t> todo;
    PackJson requests = PackJson::array();
    size_t kept = 0;
    for (size_t i = 0; i < plan.size(); ++i) {
        // What decides whether an earlier clip can stay: a change from 120 to 128 BPM alters each
        // request, and the clips are rendered again. The bars are those asked for, not those
        // rendered, so a clip that was given another length still matches on the next run.
        requests.push_back({{"preset", plan[i].preset},
                            {"bpm", request.bpm},
                            {"bars", request.bars},
                            {"fps", request.fps},
                            {"size", std::to_string(width) + "x" + std::to_string(height)},
                            {"codec", codec}});
        // Clips of other shards are skipped only after their request is pushed, so that
        // requests[i] keeps matching plan[i].
        if (!shard.has(i)) continue;
        const std::optional<PackJson> record = readRecord(request.out, plan[i].id);
        // A record without a request yields null, which never equals the object built above, so
        // that clip is rendered again. A record with a reason is a clip left out: it has no files
        // to look for and counts as kept.
        if (record && record->value("request", PackJson()) == requests[i] &&
            (record->contains("reason") || recordComplete(request.out, *record))) {
            ++kept;
        } else {
            todo.push_back(i);
        }
    }
    if (kept > 0) std::fprintf(stderr, "keeping %zu clips already complete in %s\n", kept, request.out.c_str());

    std::optional<PendingClip> pending;
    auto completePending = [&] {
        if (!pending) return;
        // The clip is moved out and pending emptied before finish() can throw. When the error
        // reaches a handler, settlePending() then finds nothing and does not try the same preview
        // twice.
        PendingClip done = std::move(*pending);
        pending.reset();
        try {
            done.preview->finish();
        } catch (const CommandError&) {
            // Without its preview the clip is not complete: nothing of it stays.
            std::error_code ec;
            // The clip and its preset go here; the unfinished preview files go when the PreviewJob
            // is destroyed. With no record written, a later run renders the clip again.
            fs::remove(inPack(request.out, clipFiles(done.id).clip), ec);
            fs::remove(inPack(request.out, clipFiles(done.id).preset), ec);
            throw;
        }
        // Reached only after finish() has put both files in place, so a record never comes before
        // the preview it names.
        writeRecord(request.out, done.id, done.record);
    };
    // On the way out: the clip whose preview is under way completes if it can.
    auto settlePending = [&] {
        // Called from handlers that already have something to report, so a second error is
        // swallowed here and does not replace the first.
        try {
            completePending();
        } catch (const CommandError&) {
        }
    };
    size_t rendered = 0, leftOut = 0;
    std::string removed;  // what an interrupted clip took back
    try {
        // Counts one attempt at the asked length for each clip; a second attempt adds its own
        // frames through extend().
        Progress progress(static_cast<int64_t>(todo.size()) * span.count, "frames");
        for (size_t n = 0; n < todo.size(); ++n) {
            const ClipPlan& clip = plan[todo[n]];
            const ClipFiles files = clipFiles(clip.id);
            progress.setLabel("clip " + std::to_string(n + 1) + "/" + std::to_string(todo.size()) + " " + clip.id);
            const ClipRun run{session.module(clip.look->plugin), settings[todo[n]], clip.look->plugin, timing};
            PackJson record = {
                {"id", clip.id}, {"look", clip.look->name}, {"style", clip.style}, {"palette", clip.palette}};

            // The clip at the asked bars; failing the check, at the fewest that come round.
            auto attempt = [&](int64_t bars, int64_t count) {
                std::unique_ptr<FrameSink> sink =
                    openSink(inPack(request.out, files.clip), codec, width, height, timing.fps, count);
                try {
                    Rendered r = run.render(width, height, count, *sink, progress);
                    // A failed check takes the file back at once, since a second attempt opens the
                    // same path. The result is still returned, because the reason is worded from
                    // it.
                    if (!r.freeClocks.empty() || r.difference > kLoopTolerance) {
                        sink->discard();
                        return r;
                    }
                    sink->finish();
                    // Filled in only for an attempt that passed, so the record describes the file
                    // that stayed, whichever attempt made it.
                    record["swatches"] = r.swatches;
                    record["bars"] = bars;
                    record["frames"] = count;
                    return r;
                } catch (const Interrupted&) {
                    // Kept for the closing message. If the signal comes outside an attempt, such
                    // as during the bar search, this stays empty and the message says nothing was
                    // written.
                    removed = sink->discard();
                    throw;
                } catch (const CommandError&) {
                    // A terminal's Ctrl-C also ends ffmpeg, whose pipe then fails.
                    if (interruptSignal() == 0) throw;
                    removed = sink->discard();
                    throw Interrupted{};
                }
            };
            Rendered r = attempt(request.bars, span.count);
            std::string reason;
            if (!r.freeClocks.empty()) {
                // Each clock's line ends in "; " so that the closing phrase can follow: lines A
                // and B give "A; B; no number of bars comes round...".
                for (const std::string& line : r.freeClocks) reason += line + "; ";
                reason += "no number of bars comes round: a clock runs free of the beat";
            } else if (r.difference > kLoopTolerance) {
                const std::string after = "the frames after " + barsText(request.bars) +
                                          " differ from the first ones by up to " + std::to_string(r.difference) +
                                          "/255";
                // Searched only when the asked length has failed, as it means rendering the look
                // again at the trial size.
                const std::optional<int64_t> fewest = run.fewestBars(width, height, span.count);
                const int64_t count = fewest ? frameSpan(timing, 0.0, std::nullopt, *fewest).count : 0;
                if (!fewest) {
                    reason =
                        after + ", and no number of bars up to " + std::to_string(kLoopSearchBars) + " comes round";
                } else if (*fewest == request.bars) {
                    // The search's small picture misses what differs: no other length is known to do better.
                    reason = after;
                } else {
                    // The second attempt writes frames the total did not include, so the total
                    // grows by them first.
                    progress.extend(count);
                    r = attempt(*fewest, count);
                    // Only the difference is tested this time: the same settings showed no free
                    // clock in the first attempt. The full-size check can still fail a length that
                    // the small trial picture passed.
                    if (r.difference > kLoopTolerance) {
                        reason = after + ", and after " + barsText(*fewest) + " by up to " +
                                 std::to_string(r.difference) + "/255";
                    } else {
                        record["note"] = "comes round in " + barsText(*fewest) + ", not " + barsText(request.bars) +
                                         ": the clip is " + barsText(*fewest);
                    }
                }
            }
            // Stored for clips left out as well, so that a later run with the same request skips
            // them without rendering.
            record["request"] = requests[todo[n]];
            if (!reason.empty()) {
                record["reason"] = reason;
                std::fprintf(stderr, "%s left out: %s\n", clip.id.c_str(), reason.c_str());
                // A clip left out starts no preview of its own, so the one under way is completed
                // here, which also keeps the records in plan order.
                completePending();
                writeRecord(request.out, clip.id, record);
                ++leftOut;
                continue;
            }
            // Read back from the record because the second attempt may have set them: asked for 4
            // bars but coming round in 8, the clip gets its seconds and its command from the 8.
            const int64_t frames = record["frames"].get<int64_t>();
            const int64_t bars = record["bars"].get<int64_t>();
            writeTextFile(inPack(request.out, files.preset), clip.preset.dump(2) + "\n");
            std::error_code ec;
            const PackJson more = {
                {"file", files.clip},
                {"thumbnail", files.thumbnail},
                {"preview", files.preview},
                {"preset", files.preset},
                {"bpm", request.bpm},
                {"fps", request.fps},
                {"size", std::to_string(width) + "x" + std::to_string(height)},
                {"codec", codec},
                {"seconds", static_cast<double>(frames) / timing.fps},
                {"bytes", fs::file_size(inPack(request.out, files.clip), ec)},
                {"command", reRenderCommand(clip.look->plugin, files, request, width, height, bars, codec)}};
            record.update(more);
            // Must come before the assignment below. Replacing a pending clip would destroy its
            // PreviewJob unfinished, which deletes the preview, and its record would never be
            // written. It also keeps it to one preview at a time.
            completePending();
            pending = PendingClip{
                std::make_unique<PreviewJob>(ffmpeg, inPack(request.out, files.clip),
                                             inPack(request.out, files.thumbnail), inPack(request.out, files.preview)),
                clip.id, record};
            // Counted as soon as its preview starts. If that preview fails, the error ends the run
            // before this total is printed.
            ++rendered;
        }
        // The last clip has no successor to complete it.
        completePending();
    } catch (const Interrupted&) {
        // The clip under way is taken back; those complete stay, with their page.
        const int signal = interruptSignal();
        settlePending();
        // A shard leaves the page alone, as its records are only a share of the pack;
        // runPackIndex() makes it from all of them.
        if (!sharded) writeManifestAndPage(request.out);
        // The shell's convention for a process ended by a signal: SIGINT is 2, so the exit status
        // is 130.
        throw CommandError(128 + signal, std::string("interrupted by ") + signalName(signal) + ": " +
                                             (removed.empty() ? "nothing of the clip under way was written" : removed) +
                                             "; the clips complete stay in " + request.out);
    } catch (const CommandError&) {
        // Does nothing if the error came from the pending clip itself, which completePending() had
        // already let go.
        settlePending();
        if (!sharded) {
            try {
                writeManifestAndPage(request.out);
            } catch (const CommandError&) {
                // The error that stopped the pack is the one to tell.
            }
        }
        throw;
    }
    if (sharded) {
        std::printf("shard %s: rendered %zu clips, kept %zu, left out %zu; pack --index %s makes the page\n",
                    request.shard.c_str(), rendered, kept, leftOut, request.out.c_str());
        return;
    }
    // The clip and left-out totals come from the manifest and so cover the whole pack on disk,
    // earlier runs included, while rendered and kept count this run alone. Kept includes clips
    // left out before, so the numbers need not add up.
    const PackJson manifest = writeManifestAndPage(request.out);
    std::printf("wrote %s: %zu clips (%zu rendered, %zu kept), %zu left out\n",
                inPack(request.out, "index.html").c_str(), manifest["clips"].size(), rendered, kept,
                manifest["left_out"].size());
}

void runPackIndex(const std::string& pack) {
    std::error_code ec;
    // The records folder is what marks a pack. Without this test a mistyped path could be given a
    // manifest and a page of its own.
    if (!fs::is_directory(inPack(pack, "records"), ec))
        throw usageError("--index " + pack + ": not a pack (it has no records/ folder)");
    // Needs no modules and no rendering: the records that the shards left are enough.
    const PackJson manifest = writeManifestAndPage(pack);
    std::printf("wrote %s: %zu clips, %zu left out\n", inPack(pack, "index.html").c_str(), manifest["clips"].size(),
                manifest["left_out"].size());
}

}  // namespace pw::render
