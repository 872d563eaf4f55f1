// Contact sheets: pictures in a grid under a title, each with a label below.
// Tiles are laid over a grey checkerboard so transparent parts show as such.
#pragma once

#include <string>
#include <vector>

#include "apps/common/image.h"

namespace pw::render {

struct Tile {
    std::string label;  // up to two lines ('\n')
    Image picture;      // every tile the same size
};

Image contactSheet(const std::string& title, const std::vector<Tile>& tiles, uint32_t columns);

}  // namespace pw::render
