// --size WxH, as the render command and the viewer take it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace pw::render {

// Throws a usage CommandError unless text is WIDTHxHEIGHT, each 1..8192.
std::pair<uint32_t, uint32_t> parseSize(const std::string& text);

}  // namespace pw::render
