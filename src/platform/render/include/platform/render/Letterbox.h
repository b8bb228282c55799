#pragma once

#include "platform/core/Geometry.h"

namespace platform {

// Fits the logical screen (points) into an output of pixels as large as it goes without
// distortion, centred, with bars on the remaining sides.
class Letterbox {
public:
    Letterbox(Size screenPoints, Size outputPixels);

    // Pixels per point.
    float scale() const { return scale_; }
    // Where the screen lies in the output, in pixels.
    Rect screenArea() const { return area_; }
    AffineTransform pointsToPixels() const;
    // Output pixel to screen point (may lie outside the screen, over a bar).
    Point pointAtPixel(Point pixel) const;

private:
    float scale_ = 1;
    Rect area_;
};

}  // namespace platform
