/*
 * Drives the viewer in two modes that share frame(): the live loop passes the wall-clock time
 * since the last frame, while a script passes no time and gets a fixed step. A frame takes input,
 * moves the transport, runs the plug-ins, reports overridden script settings, then draws and
 * presents. Script commands act between frames, and the changes they queue are noted in unsent_
 * with their script line until the next run of the plug-ins clears it. Screenshots and saved
 * frames run no frame of their own, so they show what the last one left.
 */
#include "apps/view/app.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "apps/common/command_error.h"
#include "apps/common/png_io.h"
#include "apps/common/settings.h"
#include "apps/common/text_file.h"
#include "apps/view/panel_json.h"
#include "apps/view/previews.h"
#include "apps/view/text_entry.h"

namespace pw::view {
namespace {

using render::Plugin;
using Verb = ScriptCommand::Verb;

// Used for both the lead-in and the steps after it, so a script's frames have one rate from the
// start.
constexpr double kScriptFps = 60.0;

// The first "prismwell-NAME-N.EXT" in the working folder that is not taken.
std::string freshName(const std::string& name, const std::string& extension) {
    // Takes the lowest free number, so gaps are filled: with 1 and 3 taken, the result ends in 2.
    for (int n = 1;; ++n) {
        const std::string path = "prismwell-" + name + "-" + std::to_string(n) + extension;
        if (!std::filesystem::exists(path)) return path;
    }
}

// For both plug-ins the source comes first, which is the order handleKey() saves and lists them
// in.
std::vector<Plugin> shownPlugins(Shown shown) {
    if (shown == Shown::Source) return {Plugin::Source};
    if (shown == Shown::Effect) return {Plugin::Effect};
    return {Plugin::Source, Plugin::Effect};
}

}  // namespace

App::App(std::unique_ptr<Window> window, ViewerFiles files) : window_(std::move(window)), viewer_(std::move(files)) {}

void App::runLive() {
    double last = glfwGetTime();
    bool first = true;
    while (!window_->closeRequested()) {
        const double now = glfwGetTime();
        // The first step is 0.0 and not empty: an empty dt would select the script's fixed step.
        frame(first ? 0.0 : now - last);
        last = now;
        first = false;
    }
}

// Works in two passes: the first only parses the set lines, the second runs the commands in order.
// An error in either gets the script line put before its text and keeps its exit code. Type lines
// are looked up only in the second pass, because type() searches the controls shown at that
// moment.
void App::runScript(const Script& script) {
    // Every setting is checked before a frame is drawn, each after those before it:
    // a value as shown reads the plug-in's value texts.
    std::map<Plugin, render::SettingsParser> parsers;
    for (const ScriptCommand& c : script.commands) {
        if (c.verb != Verb::Set) continue;
        auto parser = parsers.find(*c.plugin);
        // One parser per plug-in, made at its first set line and kept, so that a later line is
        // parsed by the one that has seen the earlier lines.
        if (parser == parsers.end()) parser = parsers.emplace(*c.plugin, viewer_.settingsParser(*c.plugin)).first;
        try {
            parser->second.parse({c.argument}, "set");
        } catch (const render::CommandError& e) {
            throw render::CommandError(e.exitCode(), script.where(c) + e.what());
        }
    }
    for (const ScriptCommand& c : script.commands) {
        try {
            run(script, c);
        } catch (const render::CommandError& e) {
            throw render::CommandError(e.exitCode(), script.where(c) + e.what());
        }
        // Closing the window ends a script as quit does: the remaining commands are skipped
        // without an error.
        if (quit_ || window_->closeRequested()) return;
    }
}

void App::run(const Script& script, const ScriptCommand& c) {
    Transport& transport = viewer_.transport();
    switch (c.verb) {
        case Verb::Set:
        case Verb::Type:
            // Entries are keyed by plug-in and parameter, so when two lines change the same
            // parameter before a frame runs, the later line replaces the earlier one and is the
            // one a note names.
            for (const host::ParamChange& change :
                 c.verb == Verb::Set ? viewer_.setTyped(*c.plugin, c.argument, settingFlag(c)) : type(c))
                unsent_[{*c.plugin, change.index}] = script.where(c);
            break;
        case Verb::Show:
            // Any argument but "source" and "effect" selects both.
            state_.shown = c.argument == "source"   ? Shown::Source
                           : c.argument == "effect" ? Shown::Effect
                                                    : Shown::Both;
            break;
        case Verb::Input:
            viewer_.setEffectInput(c.argument == "card"     ? EffectInput::Card
                                   : c.argument == "source" ? EffectInput::Source
                                                            : EffectInput::Picture);
            break;
        case Verb::Tab: state_.selectTab = *c.plugin; break;
        case Verb::Frames:
            // An empty dt asks frame() for the fixed step. A count of zero or less runs nothing,
            // and a closed window stops the loop before the next frame.
            for (int64_t i = 0; i < static_cast<int64_t>(c.number) && !window_->closeRequested(); ++i)
                frame(std::nullopt);
            break;
        case Verb::Bpm: transport.setBpm(c.number); break;
        // Taps carry the transport's own time, not the wall clock, so the gap between two taps
        // depends on how far the script moved the transport and not on how fast it ran.
        case Verb::Tap: transport.tap(transport.time()); break;
        case Verb::Play: transport.play(); break;
        case Verb::Pause: transport.pause(); break;
        case Verb::Restart: viewer_.restart(); break;
        case Verb::Screenshot: screenshot(c.argument); break;
        case Verb::SaveFrame: saveFrame(*c.plugin, c.argument); break;
        case Verb::SavePreset: savePreset(c.argument); break;
        case Verb::Colors:
        case Verb::PaletteFrom:
            // One line can change parameters of both plug-ins; they all carry the same line text,
            // so reportOverrides() prints at most one note for it.
            for (const auto& [plugin, change] : viewer_.setBrand(c.colours, script.where(c)))
                unsent_[{plugin, change.index}] = script.where(c);
            break;
        case Verb::Panel:
            render::writeTextFile(c.argument, panelJson(viewer_, previews(), window_->width(), window_->height()));
            std::printf("wrote %s\n", c.argument.c_str());
            break;
        // Goes through handleKey(), which turns a CommandError into the panel's status text, so a
        // save that fails here does not end the script as a failing SaveFrame or SavePreset does.
        case Verb::Key: handleKey(c.argument == "S" ? GLFW_KEY_S : GLFW_KEY_P); break;
        case Verb::Quit: quit_ = true; break;
    }
}

void App::frame(std::optional<double> dt) {
    window_->pollEvents();
    // Keys are handled before the plug-ins run, so a picture saved by key is the one from the
    // previous frame.
    for (int key : window_->takeKeyPresses()) handleKey(key);
    Transport& transport = viewer_.transport();
    // A playing script that has not reached its first frame runs the plug-ins once without
    // drawing, then goes on to the ordinary step below, so this call runs them twice. Live frames
    // carry a dt and skip this.
    if (!dt && transport.frame() < 0 && transport.playing()) {
        transport.leadInFixed(kScriptFps);
        viewer_.runFrame();
        reportOverrides();  // the settings went with the unseen frame
    }
    // Tests whether dt is present, not its value: a live step of 0.0 still goes to advance().
    dt ? transport.advance(*dt) : transport.stepFixed(kScriptFps);
    viewer_.runFrame();
    reportOverrides();
    compose();
    window_->present();
}

std::vector<host::ParamChange> App::type(const ScriptCommand& c) {
    // Only the first '=' splits the text, so a value may hold more of them: "Title=a=b" types
    // "a=b" into Title.
    const size_t equals = c.argument.find('=');
    const std::string name = c.argument.substr(0, equals);
    const PanelModel& panel = *viewer_.layer(*c.plugin).panel;
    // Hidden controls are not found, just as a user could not type into them.
    const Control* control = panel.shownControl(name);
    if (control == nullptr) {
        throw render::usageError(settingFlag(c) + ": the panel shows no control \"" + name + "\"." +
                                 render::didYouMean(name, panel.shownNames()));
    }
    return enterText(viewer_, *c.plugin, *control, c.argument.substr(equals + 1));
}

void App::reportOverrides() {
    std::set<std::string> told;  // one note a line: a colour's four channels come back together
    for (Plugin p : {Plugin::Source, Plugin::Effect}) {
        for (const Overridden& o : viewer_.layer(p).overridden) {
            // An overridden parameter without an entry was not changed by a script line since the
            // last run, so nothing is printed for it.
            const auto line = unsent_.find({p, o.index});
            if (line != unsent_.end() && told.insert(line->second).second)
                std::fprintf(stderr, "%s%s\n", line->second.c_str(), o.note.c_str());
        }
    }
    // Cleared even when nothing was overridden: the changes went out with this run, and an
    // override in a later one must not be blamed on them.
    unsent_.clear();
}

// Leaves presenting to the caller, so that screenshot() can read the pixels in between. The layout
// is worked out anew each time, so a resized window or another choice of previews shows at the
// next draw.
void App::compose() {
    window_->beginFrame();
    drawPreviews(viewer_, previews(), window_->height());
    drawSidePanel(viewer_, state_, window_->height());
    window_->endFrame();
}

void App::handleKey(int key) {
    try {
        if (key == GLFW_KEY_S) {
            std::string saved;
            for (Plugin p : shownPlugins(state_.shown)) {
                const std::string path = freshName(render::pluginName(p), ".png");
                saveFrame(p, path);
                saved += (saved.empty() ? "" : ", ") + path;
            }
            // Set only once every picture is written; if one fails, the status holds the error
            // instead, though pictures before it are already on disk.
            state_.status = "saved " + saved;
        } else if (key == GLFW_KEY_P) {
            const std::string path = freshName("preset", ".json");
            savePreset(path);
            state_.status = "saved " + path;
        }
    } catch (const render::CommandError& e) {
        // A live session keeps going; the panel says what went wrong.
        state_.status = e.what();
    }
}

void App::screenshot(const std::string& path) {
    // Draws again and reads before presenting, because a back buffer's content is undefined after
    // a swap. This also brings in a Show command given since the last frame.
    compose();
    render::writePng(path, window_->readPixels());
    window_->present();
    std::printf("wrote %s\n", path.c_str());
}

void App::saveFrame(Plugin plugin, const std::string& path) {
    // Takes the picture from the viewer and not from the window, so the preview's scale and the
    // panel play no part.
    render::writePng(path, viewer_.frame(plugin));
    std::printf("wrote %s\n", path.c_str());
}

void App::savePreset(const std::string& path) {
    render::writeTextFile(path, viewer_.presetText());
    std::printf("wrote %s\n", path.c_str());
}

std::vector<Preview> App::previews() const {
    return layoutPreviews(state_.shown, window_->width(), window_->height(), viewer_.width(), viewer_.height());
}

}  // namespace pw::view
