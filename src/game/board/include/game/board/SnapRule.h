#pragma once

#include "platform/core/Geometry.h"

namespace jigsy::board {

// A dragged piece snaps when its centre lies in the square of +-`placeMargin` points
// around the centre of its place, both bounds inclusive.
bool isInSnapSquare(platform::Point pieceCenter, platform::Point placeCenter, int placeMargin);

}  // namespace jigsy::board
