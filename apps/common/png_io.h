// PNG files in and out. Files hold straight (unassociated) alpha; Image holds
// premultiplied alpha, so both directions convert.
#pragma once

#include <string>

#include "apps/common/image.h"

namespace pw::render {

// Throws a usage CommandError when the file cannot be read as a picture: it
// names what the user asked for.
Image readPng(const std::string& path);
// Throws a failure CommandError when the file cannot be written.
void writePng(const std::string& path, const Image& image);

}  // namespace pw::render
