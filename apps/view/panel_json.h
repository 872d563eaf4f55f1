// The window's model as JSON, for scripts and tests: its size, where each
// preview is, and for each plug-in the groups and the controls the panel
// shows (hidden parameters are left out).
#pragma once

#include <string>
#include <vector>

#include "apps/view/layout.h"

namespace pw::view {

class Viewer;

std::string panelJson(Viewer& viewer, const std::vector<Preview>& previews, int windowWidth, int windowHeight);

}  // namespace pw::view
