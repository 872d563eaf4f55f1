// App: the viewer's window and its host, frame by frame: live from the wall
// clock and the user's input, or step by step from a script.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/view/script.h"
#include "apps/view/side_panel.h"
#include "apps/view/viewer.h"
#include "apps/view/window.h"

namespace pw::view {

class App {
public:
    // The window's context must be current.
    App(std::unique_ptr<Window> window, ViewerFiles files);

    // Until the window is closed.
    void runLive();
    // Until the script ends or quits. Throws a CommandError naming the line
    // that failed.
    void runScript(const Script& script);

private:
    // One frame: input, the plug-ins, the window. dt is the wall-clock step;
    // empty for a script's fixed step.
    void frame(std::optional<double> dt);
    // Draws the window from the plug-ins' last frames.
    void compose();
    void handleKey(int key);
    void run(const Script& script, const ScriptCommand& command);
    // Queues a type line's text as the panel's field takes it.
    std::vector<host::ParamChange> type(const ScriptCommand& command);
    // Tells which script lines the plug-ins overrode in the frame just run.
    void reportOverrides();

    void screenshot(const std::string& path);
    void saveFrame(render::Plugin plugin, const std::string& path);
    void savePreset(const std::string& path);
    std::vector<Preview> previews() const;

    // The window's context outlives the host's GL objects: declared first.
    std::unique_ptr<Window> window_;
    Viewer viewer_;
    ViewState state_;
    bool quit_ = false;
    // Where each script change not sent yet came from ("FILE:LINE: "), until the frame that sends it.
    std::map<std::pair<render::Plugin, uint32_t>, std::string> unsent_;
};

}  // namespace pw::view
