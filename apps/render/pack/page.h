// PACK/index.html: one static page of the pack's clips that a browser opens
// from file://. The page is the template apps/render/pack/index.html, built
// into the program; the manifest goes into it as JSON, since a page opened
// from a file may not fetch another.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace pw::render {

std::string packPage(const nlohmann::ordered_json& manifest);

}  // namespace pw::render
