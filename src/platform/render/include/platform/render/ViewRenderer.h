#pragma once

#include <optional>

#include "platform/core/Geometry.h"
#include "platform/render/Canvas.h"

namespace platform {

class View;

// Draws a tree of views as it looks at a clock time: presentation geometry and alpha of
// animations in flight, each view's background colour, its content (pictures, with the
// current frame of a frame animation; text of text fields) and then its subviews. Alpha
// multiplies down the tree; hidden and fully transparent views are skipped with their
// subviews; views that clip to their bounds cut their subviews at the (transformed)
// bounds' enclosing pixel rectangle.
class ViewRenderer {
public:
    // `windowToPixels` maps window points to the canvas' pixels; `clip` (pixels) limits
    // drawing to a part of the canvas, e.g. the letterboxed screen of a window.
    static void render(View& root, Canvas& canvas, const AffineTransform& windowToPixels,
                       double time, std::optional<Rect> clip = std::nullopt);
};

}  // namespace platform
