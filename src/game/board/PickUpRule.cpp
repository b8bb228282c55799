/*
 * Widens a rectangle on all sides for touch tests: with margin 5, a 50 x 50 rectangle at (10, 10)
 * becomes 60 x 60 at (5, 5).
 */
#include "game/board/PickUpRule.h"

namespace jigsy::board {

bool isPointInsideRectWithMargin(const platform::Rect& rect, platform::Point point, int margin) {
    const auto m = static_cast<float>(margin);
    return platform::Rect(rect.minX() - m, rect.minY() - m, rect.size.width + 2 * m,
                          rect.size.height + 2 * m)
        .contains(point);
}

}  // namespace jigsy::board
