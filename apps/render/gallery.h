// prismwell-render gallery: contact sheets of what the plug-ins can show,
// each tile labelled with its settings. Small tiles keep the whole run to
// seconds on a software renderer.
#pragma once

#include <string>

namespace pw::render {

// Renders every sheet into outDir (created when missing) and prints each path.
// Throws CommandError.
void runGallery(const std::string& outDir, const std::string& modulesDir);

}  // namespace pw::render
