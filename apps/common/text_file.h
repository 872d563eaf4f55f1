// Text files the commands write (presets, the panel's model).
#pragma once

#include <string>

namespace pw::render {

// Throws a failure CommandError when the file cannot be written.
void writeTextFile(const std::string& path, const std::string& text);

}  // namespace pw::render
