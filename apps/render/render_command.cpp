/*
 * Carries out one render request: options are checked, preset, brand colours and typed settings
 * become parameter changes, the size is settled, and a stack of layers is run frame by frame into
 * a sink. When a bar count is given, a separate stack is run first to see whether the clip comes
 * round, and with --loop a clip that does not is refused before the sink is opened. Once the sink
 * is open, a CommandError or an interrupt makes it discard its output. The preset file is written
 * last, so only a finished render leaves one.
 */
#include "apps/render/render_command.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "apps/common/command_error.h"
#include "apps/common/file_checks.h"
#include "apps/common/png_io.h"
#include "apps/common/preset.h"
#include "apps/common/session.h"
#include "apps/common/settings.h"
#include "apps/common/test_card.h"
#include "apps/common/text_file.h"
#include "apps/render/frame_sink.h"
#include "apps/render/interrupt.h"
#include "apps/render/layer_stack.h"
#include "apps/render/loop_check.h"
#include "apps/render/progress.h"

namespace pw::render {
namespace {

// The link a source publishes on: its "Link" option as the settings leave it.
std::string linkLabel(const host::Module& source, const std::vector<host::ParamChange>& settings) {
    const host::ParamInfo* link = source.findParam("Link");
    // An option without elements has no label to settle on, so it is refused like a missing one.
    if (link == nullptr || link->elements.empty()) throw failure(source.path() + " has no \"Link\" option");
    return settledLabel(*link, settings);
}

// Compares by index and ignores the value, so Source Color set to Off still counts as set. A name
// the module does not have gives false.
bool setsParam(const host::Module& module, const std::vector<host::ParamChange>& settings, const std::string& name) {
    const std::optional<uint32_t> index = module.indexOf(name);
    for (const host::ParamChange& c : settings) {
        if (index && c.index == *index) return true;
    }
    return false;
}

void warn(const std::string& text) {
    std::fprintf(stderr, "prismwell-render: %s\n", text.c_str());
}

// The effect following a link no source renders on looks as Source Color Off.
void warnUnfollowedLink(const host::Module& effect, const std::vector<host::ParamChange>& settings,
                        const std::optional<std::string>& sourceLink) {
    const host::ParamInfo* sourceColor = effect.findParam("Source Color");
    if (sourceColor == nullptr || sourceColor->elements.empty()) return;
    const std::string label = settledLabel(*sourceColor, settings);
    const std::string follow = "Follow ";
    // compare stops at the end of a shorter label, so "Off" simply does not match. "Follow A"
    // passes and leaves "A" as the link.
    if (label.compare(0, follow.size(), follow) != 0) return;
    const std::string link = label.substr(follow.size());
    // Without --follow sourceLink is empty and equals no link, so each "Follow ..." label then
    // gets the warning, with the advice to add --follow.
    if (sourceLink == link) return;
    warn("Source Color is " + label + ", but no source renders on Link " + link +
         ": the effect looks as with Source Color Off (" +
         (sourceLink ? "the source followed is on Link " + *sourceLink + ": give --source-set \"Link=" + link + "\")"
                     : "render one alongside with --follow)"));
}

}  // namespace

void runRender(const RenderRequest& request) {
    catchInterrupts();
    const bool effect = request.plugin == Plugin::Effect;
    // Everything the user typed is checked before anything is written.
    const FrameSpan span = frameSpan(request.timing, request.time, request.frames, request.bars);
    outputKind(request.out);
    checkCodec(request.out, request.codec);
    if (!request.sourceSettings.empty() && !request.follow) throw usageError("--source-set needs --follow");
    if (request.loop && !request.bars) throw usageError("--loop needs --bars N: a loop is a whole number of bars");
    if (!request.input.empty()) checkReadable("--input", request.input);
    if (!request.savePreset.empty()) checkWritable("--save-preset", request.savePreset);

    const std::vector<Rgb8> brandColors = brandColours(request.brand);
    // With no brand colours the map stays empty, settingsOf finds nothing in it, and brandFlag
    // below is never used.
    const std::map<Plugin, std::vector<std::string>> brand =
        brandColors.empty() ? std::map<Plugin, std::vector<std::string>>{} : brandPresetSettings(brandColors);
    const std::string brandFlag = request.brand.colors ? "--colors" : "--palette-from";

    std::vector<Plugin> plugins;
    // The source comes before the plug-in rendered, the same order in which stackUp adds the
    // layers.
    if (request.follow) plugins.push_back(Plugin::Source);
    plugins.push_back(request.plugin);
    const std::optional<Preset> preset =
        request.preset.empty() ? std::nullopt : std::optional<Preset>(Preset::read(request.preset, plugins));
    Session session(plugins, request.modulesDir);
    // The preset's settings go first, then the brand colours, so --set wins.
    auto settingsOf = [&](Plugin plugin, const std::vector<std::string>& typed, const std::string& flag) {
        SettingsParser parser(session.module(plugin));
        // The three groups are appended, not merged: a parameter named by the preset, the brand
        // and --set appears three times, and the order alone decides which value is left standing.
        std::vector<host::ParamChange> out =
            preset ? preset->settings(plugin, parser) : std::vector<host::ParamChange>{};
        if (const auto colours = brand.find(plugin); colours != brand.end()) {
            for (host::ParamChange& c : parser.parse(colours->second, brandFlag)) out.push_back(std::move(c));
        }
        for (host::ParamChange& c : parser.parse(typed, flag)) out.push_back(std::move(c));
        return out;
    };
    const host::Module& main = *session.module(request.plugin);
    std::vector<host::ParamChange> settings = settingsOf(request.plugin, request.settings, "--set");
    // Stays empty without --follow; stackUp reads it only when following.
    std::vector<host::ParamChange> sourceSettings;
    // Saved without the Source Color --follow adds: --follow sets it again from the saved source's link.
    const std::vector<host::ParamChange> chosen = settings;
    std::optional<std::string> sourceLink;
    if (request.follow) {
        const host::Module& source = *session.module(Plugin::Source);
        sourceSettings = settingsOf(Plugin::Source, request.sourceSettings, "--source-set");
        sourceLink = linkLabel(source, sourceSettings);
        // settings already holds the preset and the brand colours here, so a Source Color from
        // either of them, not just from --set, keeps --follow from adding its own.
        if (!setsParam(main, settings, "Source Color")) {
            const std::string follow = "Follow " + *sourceLink;
            for (host::ParamChange& c :
                 parseSettings(session.module(request.plugin), {"Source Color=" + follow}, "--follow")) {
                settings.insert(settings.begin(), std::move(c));
            }
        }
    }

    if (effect) warnUnfollowedLink(main, settings, sourceLink);

    // The text is built now, from the settings before --follow's addition, but written only after
    // the sink has finished. An interrupted or failed render therefore leaves the preset file
    // untouched.
    std::string savedPreset;
    if (!request.savePreset.empty()) {
        std::vector<PluginSettings> saved;
        if (request.follow) saved.push_back({Plugin::Source, session.module(Plugin::Source).get(), sourceSettings});
        saved.push_back({request.plugin, &main, chosen});
        savedPreset = presetText(saved);
    }

    std::optional<Image> picture;
    // Stays empty for an effect without --input until the size is known, because the test card is
    // drawn to fit the output.
    if (effect) picture = request.input.empty() ? std::nullopt : std::optional<Image>(readPng(request.input));
    uint32_t width = kDefaultWidth, height = kDefaultHeight;
    // --size wins over the picture's own size, which wins over the default. The picture itself is
    // not rescaled here: with both --size and --input the texture keeps the picture's dimensions.
    if (request.size) {
        std::tie(width, height) = *request.size;
    } else if (picture) {
        width = picture->width;
        height = picture->height;
    }
    if (effect && !picture) picture = testCard(width, height);
    // Needs the final size and frame count, so it cannot join the checks at the top.
    checkOutput(request.out, request.codec, width, height, span.count, request.overwrite);

    // Outlives every stack made below, since stackUp hands them a pointer to its description. It
    // is empty when a source is rendered.
    std::optional<host::InputTexture> input;
    if (picture) {
        const std::vector<uint8_t> rows = bottomUpRows(*picture);
        host::Result<host::InputTexture> created =
            host::InputTexture::create(picture->width, picture->height, rows.data());
        if (!created) throw failure("cannot create the input texture: " + created.error());
        input = std::move(*created);
    }
    // The layers as a host stacks them; a fresh stack starts the plug-ins' clocks anew.
    struct Layers {
        LayerStack stack;
        host::Instance* output = nullptr;
        host::Instance* followed = nullptr;
    };
    // Fills l in place, because output and followed refer to instances held by its stack. followed
    // stays null without --follow. The output's settings are a parameter so that loopsWith can
    // pass a changed list, while the source's are the same for every stack.
    auto stackUp = [&](Layers& l, std::vector<host::ParamChange> outputSettings) {
        if (request.follow) l.followed = &l.stack.add(session.module(Plugin::Source), sourceSettings, {}, false);
        std::vector<const FFGLTextureStruct*> inputs;
        if (input) inputs.push_back(&input->desc());
        l.output = &l.stack.add(session.module(request.plugin), std::move(outputSettings), inputs, true);
    };
    // Whether the clip would loop with one setting changed, tried small.
    const uint32_t trialWidth = std::min(width, kTrialWidth);
    // Keeps the proportions in whole numbers. A very wide, low picture would divide down to 0
    // rows, hence the minimum of 1.
    const uint32_t trialHeight = std::max(1u, height * trialWidth / width);
    auto loopsWith = [&](const host::ParamChange& change, const FrameSpan& clip) {
        Layers trial{LayerStack(request.timing, trialWidth, trialHeight)};
        std::vector<host::ParamChange> changed = settings;
        // Placed last so that it overrides an earlier value of the same parameter, as --set does
        // over a preset.
        changed.push_back(change);
        stackUp(trial, changed);
        trial.stack.run(0, clip.first == 0);
        // A clock running free rules the choice out at once and spares the comparison of frames.
        if (!freeRunningClocks(*trial.output, trial.followed).empty()) return false;
        // With 0 as the number of bars to search, only the clip's own length is judged; the main
        // check below passes kLoopSearchBars to learn the shortest length that works.
        return compareBars(trial.stack, request.timing, clip.first, clip.count, 0, [] {}).difference <= kLoopTolerance;
    };

    // Whether the clip comes round, decided before any of it is written.
    if (request.bars) {
        // A stack of its own: the frames run for the check must not move on the clocks of the
        // stack that renders the clip.
        Layers probe{LayerStack(request.timing, width, height)};
        stackUp(probe, settings);
        // Frame 0 is run before the clocks are asked about, and drawn only if the clip starts
        // there. With --time 2 at 60 fps the clip starts at frame 120, so it is run undrawn.
        probe.stack.run(0, span.first == 0);
        std::vector<std::string> notes = freeRunningClocks(*probe.output, probe.followed);
        if (!notes.empty()) {
            // Added once after the notes on the clocks. No frames are compared in this case, as no
            // bar count could help.
            notes.push_back("no number of bars comes round: a clock runs free of the beat");
        } else {
            const int64_t checked = checkedFrames(request.timing, span.first, span.count, kLoopSearchBars);
            std::fprintf(stderr, "checking that %s (up to %lld frames at %ux%u) ...\n",
                         (barsText(*request.bars) + (*request.bars == 1 ? " loops" : " loop")).c_str(),
                         static_cast<long long>(checked), width, height);
            LoopFrames found;
            {
                // The inner block ends the progress, and with it its closing line, before any
                // further message is printed.
                Progress progress(checked, "frames", "checked");
                found = compareBars(probe.stack, request.timing, span.first, span.count, kLoopSearchBars,
                                    [&] { progress.advance(); });
            }
            const std::string fewest =
                found.smallest ? barsText(*found.smallest) + " would (--bars " + std::to_string(*found.smallest) + ")"
                               : "no number of bars up to " + std::to_string(kLoopSearchBars) + " does";
            // Comes before the test of the difference, so a rounded bar length is reported as no
            // loop even when the frames happen to match. At 128 BPM and 60 fps a bar is 112.5
            // frames, which no whole frame count can hit.
            if (span.barRounded) {
                notes.push_back("a bar at " + number(request.timing.bpm) + " BPM falls between frames at " +
                                number(request.timing.fps) + " fps: choose a BPM and fps with whole frames to the " +
                                "bar (e.g. --bpm 120 --fps 60), or a bar count that ends on a whole frame: " + fewest);
            } else if (found.difference > kLoopTolerance) {
                std::string note = "the frames after " + barsText(*request.bars) +
                                   " differ from the first ones by up to " + std::to_string(found.difference) +
                                   "/255: the pattern takes longer to come round; " + fewest;
                std::fprintf(stderr, "trying the other BPM Sync and Color Count choices at %ux%u ...\n", trialWidth,
                             trialHeight);
                // loopsWith builds and runs a new stack for each choice it is asked about, which
                // is why the trials are made at the smaller size.
                const std::string choices = choicesText(
                    loopingChoices(*probe.output, [&](const host::ParamChange& c) { return loopsWith(c, span); }));
                if (!choices.empty()) note += "; " + barsText(*request.bars) + " would loop " + choices;
                notes.push_back(note);
            }
        }
        for (std::string& line : notes) line = "no seamless loop: " + line;
        // No notes means the clip loops. Otherwise --loop turns all of them into one error, a line
        // each, while without it they are only warnings and the render goes on.
        if (request.loop && !notes.empty()) {
            std::string message;
            for (const std::string& line : notes) message += (message.empty() ? "" : "\n") + line;
            throw usageError(message + "\n--loop writes nothing that would not loop");
        }
        for (const std::string& line : notes) warn(line);
    }
    if (!span.note.empty()) warn(span.note);
    // Opened only after the last check that can refuse the request, so none of those refusals has
    // output to take back.
    std::unique_ptr<FrameSink> sink =
        openSink(request.out, request.codec, width, height, request.timing.fps, span.count);

    // Interrupted, the render stops between frames and takes back what it wrote;
    // failed, it does the same.
    int stoppedBy = 0;
    std::string written;
    std::vector<std::string> overridden;  // told after the progress line ends
    try {
        // Its closing line comes once the output is whole: a failed finish is not a render done.
        Progress progress(span.count, "frames");
        {
            Layers layers{LayerStack(request.timing, width, height)};
            stackUp(layers, settings);
            // Counts from frame 0 even when the clip starts later: the earlier frames are run but
            // not written, so the plug-ins reach the first written frame by way of the ones before
            // it. --time 2 at 60 fps runs 120 frames before the first write.
            for (int64_t frame = 0; frame < span.first + span.count; ++frame) {
                if ((stoppedBy = interruptSignal()) != 0) {
                    progress.stop();
                    break;
                }
                const bool drawn = frame >= span.first;
                layers.stack.run(frame, drawn);
                if (!drawn) continue;
                sink->write(layers.stack.picture());
                progress.advance();
            }
            // Must be read while the stack still exists; the block's end destroys it.
            overridden = layers.stack.overridden();
        }
        // The layers were given a pointer to this texture's description, so it may go only after
        // the block above has destroyed them.
        input.reset();
        // An interrupted run skips finish and goes on to the discard below.
        if (stoppedBy == 0) written = sink->finish();
    } catch (const CommandError& e) {
        // A terminal's Ctrl-C also ends ffmpeg, whose pipe then fails.
        stoppedBy = interruptSignal();
        // Without a signal this is a real failure: its exit code and text are kept, and what was
        // removed is added. With one, the error is dropped and the interrupt is reported below
        // instead.
        if (stoppedBy == 0) {
            const std::string removed = sink->discard();
            throw CommandError(e.exitCode(), e.what() + (removed.empty() ? "" : "; " + removed));
        }
    }
    if (stoppedBy != 0) {
        const std::string removed = sink->discard();
        // 128 plus the signal number is the shell's convention for a process ended by a signal:
        // SIGINT, 2, gives 130.
        throw CommandError(128 + stoppedBy, std::string("interrupted by ") + signalName(stoppedBy) + ": " +
                                                (removed.empty() ? "nothing was written" : removed));
    }
    for (const std::string& line : overridden) warn(line);
    std::printf("wrote %s\n", written.c_str());
    if (!request.savePreset.empty()) {
        writeTextFile(request.savePreset, savedPreset);
        std::printf("wrote %s\n", request.savePreset.c_str());
    }
}

}  // namespace pw::render
