#pragma once

#include <vector>

#include "artkit/Raster.h"

namespace artkit {

// How a picture's shape (its alpha) is drawn as a flat outlined shape.
struct ShapeStyle {
    Colour fill;                // inside the shape
    Colour outline;             // band along the inside of the shape's edge
    double outlineWidth = 0;    // pixels
    Colour shadow{0, 0, 0, 0};  // inner shadow cast by the top-left edge (holes)
    double shadowWidth = 0;     // pixels
};

// The picture's shape, same size: every pixel keeps the picture's alpha (so edges stay
// smooth) and takes the fill, the outline within `outlineWidth` of the edge, and the inner
// shadow where the shape shifted down-right by `shadowWidth` does not reach.
Raster shapeOf(const Raster& picture, const ShapeStyle& style);

// A picture with a border of `width` pixels around its shape, grown by the border on every
// side; `x` and `y` give where the result's top-left lies relative to the picture's.
struct PlacedRaster {
    Raster image;
    int x = 0;
    int y = 0;
};
PlacedRaster withBorder(const Raster& picture, Colour colour, double width);

// Euclidean distance from each pixel centre to the nearest pixel where `feature` is true
// (0 on feature pixels; a large value everywhere when there is no feature pixel).
std::vector<float> distanceTo(const std::vector<bool>& feature, int width, int height);

}  // namespace artkit
