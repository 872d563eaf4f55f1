// The plug-ins' outputs drawn into the window where the layout puts them,
// with a caption above each.
#pragma once

#include <vector>

#include "apps/view/layout.h"

namespace pw::view {

class Viewer;

// GL copies into the window's framebuffer, then ImGui captions (call between
// Window::beginFrame and endFrame).
void drawPreviews(Viewer& viewer, const std::vector<Preview>& previews, int windowHeight);

}  // namespace pw::view
