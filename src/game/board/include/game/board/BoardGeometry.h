#pragma once

#include "platform/core/Geometry.h"
#include "platform/media/Image.h"
#include "platform/ui/View.h"

namespace jigsy::board {

// Size of `image` shown at its pixel size divided by `divisor`; zero for no image.
platform::Size imageSize(const platform::ImagePtr& image, float divisor);

// Resizes `view` to `size` around its present centre.
void resizeKeepingCenter(platform::View& view, platform::Size size);

// (x + width x 0.5, y + height x 0.5).
platform::Point centerOf(const platform::Rect& rect);

}  // namespace jigsy::board
