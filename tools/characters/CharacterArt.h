#pragma once

#include <filesystem>
#include <vector>

#include "CutSheet.h"
#include "artkit/Raster.h"

namespace characters {

// Where one piece's picture lies in the full-colour picture, in pixels.
struct PieceBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The pixel geometry the board's coordinates are computed from.
struct CharacterGeometry {
    int number = 0;
    int width = 0;
    int height = 0;
    std::vector<PieceBox> pieces;
};

// The full-colour picture cut into its pieces. A piece whose origin the cut sheet fixes
// starts exactly there (padded with clear pixels); the others are cropped to what they
// show. Laying every piece at its box's corner rebuilds the picture exactly.
struct CutPicture {
    std::vector<artkit::Raster> pictures;
    std::vector<PieceBox> boxes;
};
CutPicture cutCharacter(const artkit::Raster& picture, const CutSheet& sheet);

// Draws every picture of one character puzzle into `out`: the full-colour picture, its
// silhouettes, its pieces, its backgrounds per screen, its selection icon and its finale's
// frames and props. Returns the geometry, the names of the files written and of the sources
// read besides the SVG and the cut sheet.
struct DrawnCharacter {
    CharacterGeometry geometry;
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> sources;
};
DrawnCharacter drawCharacter(int number, const std::filesystem::path& sourceFolder,
                             const std::filesystem::path& out);

}  // namespace characters
