#pragma once

#include <string>
#include <vector>

#include "artkit/Raster.h"

namespace artkit {

// One piece cut out of a picture: its pixels cropped to its bounding box, and where that
// box's top-left pixel lies in the picture.
struct Piece {
    Raster image;
    int x = 0;
    int y = 0;
};

// Cuts `picture` along closed SVG paths (path data "M ... Z", mapped to the picture's pixel
// coordinates by the SVG transform `transform`, for example "scale(2)"). Every visible pixel of the
// picture goes to exactly one piece: to the first path that covers its centre, or, where the paths
// leave a gap or the picture reaches past them, to the piece nearest to it. Laying every piece at
// its origin therefore rebuilds the picture exactly. Antialiased edge pixels go with the nearest
// opaque pixel and a part of a piece cut off from the rest joins the neighbour it touches most,
// so that every piece is one clean shape. With `overlap` > 0, of two neighbours the larger also
// takes the smaller's fully opaque pixels within that many pixels of it (the two then share
// those pixels, and still rebuild the picture exactly), so that pieces drawn scaled meet
// without a seam. Pieces whose pictures start at fixed corners (`corners`, one per path, in
// picture pixels) cannot reach left of or above their corner, so there each of two neighbours
// reaches under the other as far as its corner allows: every cut is still covered from one
// side. Throws std::runtime_error when a path gets no visible pixel.
struct Corner {
    int x = 0;
    int y = 0;
};
std::vector<Piece> cutPicture(const Raster& picture, const std::vector<std::string>& paths,
                              const std::string& transform = "", int overlap = 0,
                              const std::vector<Corner>& corners = {});

// Closed cut paths of a jigsaw grid over a width x height picture: `columns` x `rows` cells,
// row by row from the top left, each inner edge with one round tab whose side is chosen by
// `seed` (the same seed always gives the same cut).
std::vector<std::string> jigsawGrid(double width, double height, int columns, int rows,
                                    unsigned seed);

}  // namespace artkit
