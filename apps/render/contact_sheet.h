// Contact sheets: pictures in a grid under a title, each with a label below,
// and optionally a name at the left of each row (moments of one subject in a
// row: a filmstrip). Tiles are laid over a grey checkerboard so transparent
// parts show as such.
#pragma once

#include <string>
#include <vector>

#include "apps/common/image.h"

namespace pw::render {

struct Tile {
    std::string label;  // up to two lines ('\n')
    Image picture;      // every tile the same size
};

// rowNames: empty, or one line per row.
Image contactSheet(const std::string& title, const std::vector<Tile>& tiles, uint32_t columns,
                   const std::vector<std::string>& rowNames = {});

}  // namespace pw::render
