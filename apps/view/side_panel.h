// The side panel: transport (play/pause, restart, BPM with tap tempo, the bar
// phase sent as the host's beat), what the window shows, each plug-in's frame
// time, and a tab of parameter widgets per plug-in.
#pragma once

#include <optional>
#include <string>

#include "apps/common/module_paths.h"
#include "apps/view/layout.h"

namespace pw::view {

class Viewer;

struct ViewState {
    Shown shown = Shown::Both;
    std::optional<render::Plugin> selectTab;  // a tab to bring to the front once
    std::string status;                       // the last thing saved, or why saving or a typed value failed
};

// Draws the panel down the window's left edge; its edits go to the viewer.
void drawSidePanel(Viewer& viewer, ViewState& state, int windowHeight);

}  // namespace pw::view
