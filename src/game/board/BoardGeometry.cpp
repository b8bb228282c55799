/*
 * Small size and position helpers shared by the back buttons and the piece drag.
 */
#include "game/board/BoardGeometry.h"

namespace jigsy::board {

platform::Size imageSize(const platform::ImagePtr& image, float divisor) {
    if (!image) return {0, 0};
    return {static_cast<float>(image->width()) / divisor,
            static_cast<float>(image->height()) / divisor};
}

void resizeKeepingCenter(platform::View& view, platform::Size size) {
    const platform::Point center = view.center();
    // This moves the view to the corner for a moment, which is why the centre was read first. A
    // view centred on (100, 100) and resized to 60 x 60 ends with its origin at (70, 70).
    view.setFrame({0, 0, size.width, size.height});
    view.setCenter(center);
}

platform::Point centerOf(const platform::Rect& rect) {
    return {rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f};
}

}  // namespace jigsy::board
