/*
 * Tests each axis separately with edges included: with margin 10 around (100, 100), (110, 110)
 * snaps and (111, 100) does not.
 */
#include "game/board/SnapRule.h"

namespace jigsy::board {

bool isInSnapSquare(platform::Point pieceCenter, platform::Point placeCenter, int placeMargin) {
    const auto m = static_cast<float>(placeMargin);
    return placeCenter.x - m <= pieceCenter.x && pieceCenter.x <= placeCenter.x + m &&
           placeCenter.y - m <= pieceCenter.y && pieceCenter.y <= placeCenter.y + m;
}

}  // namespace jigsy::board
