#pragma once

#include <string>
#include <vector>

#include "artkit/Raster.h"

namespace artkit {

struct SheetEntry {
    std::string name;
    Raster picture;
};

// Many pictures on one sheet: each fitted into a square cell of `cellSize` pixels over a light
// checkerboard (so transparency shows), with its name and pixel size written below it.
Raster contactSheet(const std::vector<SheetEntry>& entries, int cellSize = 220, int columns = 0);

}  // namespace artkit
