/*
 * Fits a screen in points into an output in pixels, centred and with its proportions kept. The
 * constructor sets the scale and area that both conversions use.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Letterbox::Letterbox(Size screenPoints, Size outputPixels) {
    if (screenPoints.width <= 0 || screenPoints.height <= 0 || outputPixels.width <= 0 ||
        outputPixels.height <= 0)
        return;
    // The smaller ratio makes both sides fit: 320 × 480 in 1080 × 1920 gives min(3.375, 4), so
    // 1080 × 1620 starting at y = 150.
    scale_ = std::min(outputPixels.width / screenPoints.width,
                      outputPixels.height / screenPoints.height);
    Size used{screenPoints.width * scale_, screenPoints.height * scale_};
    // Whole-pixel offsets keep the screen's pixel grid on the output's.
    area_ = Rect({std::floor((outputPixels.width - used.width) / 2),
                  std::floor((outputPixels.height - used.height) / 2)},
                 used);
}

AffineTransform Letterbox::pointsToPixels() const {
    return AffineTransform::makeScale(scale_, scale_)
        .concat(AffineTransform::makeTranslation(area_.minX(), area_.minY()));
}

Point Letterbox::pointAtPixel(Point pixel) const {
    return {(pixel.x - area_.minX()) / scale_, (pixel.y - area_.minY()) / scale_};
}

}  // namespace platform
