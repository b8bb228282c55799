#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace characters {

struct PixelOrigin {
    int x = 0;
    int y = 0;
};

// Screen coordinates fixed by hand for one piece (top-left corners, points), per screen in
// the order phone, 4-inch phone, tablet.
struct FixedPieceCoordinates {
    std::array<std::array<double, 2>, 3> start{};
    std::array<std::array<double, 2>, 3> place{};
};

// How one character is cut and staged, read from NN-name.cut.json beside its SVG:
// - "pieces": one closed SVG path per piece, in piece-number order, in picture pixels;
//   a pixel belongs to the first path that covers it;
// - "origins" (optional): the pixel corner each piece's picture must start at, when the
//   board's coordinates are fixed by hand ("coordinates", same order);
// - "overlap" (optional, pixels): how far of two neighbouring pieces the larger reaches under
//   the smaller, so that placed pieces drawn scaled meet without a seam;
// - "scene": the background theme.
struct CutSheet {
    std::vector<std::string> piecePaths;
    int overlap = 0;
    std::vector<PixelOrigin> fixedOrigins;
    std::vector<FixedPieceCoordinates> fixedCoordinates;
    std::string scene;

    static CutSheet load(const std::filesystem::path& path);
};

// The SVG and cut sheet of puzzle `number` in `folder` ("NN-*.svg", "NN-*.cut.json").
std::filesystem::path characterSvg(const std::filesystem::path& folder, int number);
std::filesystem::path cutSheetPath(const std::filesystem::path& folder, int number);

}  // namespace characters
