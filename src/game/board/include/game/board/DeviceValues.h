#pragma once

#include "game/board/BackButtons.h"
#include "game/board/PickUpRule.h"

namespace jigsy::board {

// The values a board takes from the device it runs on, set once at view load.
struct DeviceValues {
    // Divisor from image pixels to points: 2 on phones, 1 on the iPad (the artwork is drawn
    // at iPad size).
    float deviceScaleFactor = 2.0f;
    // Snap tolerance around a piece's place, in points.
    int placeMargin = 0;
    PickupMargin pickupMargin;
    SmallBackButtonLayout smallBackButton;
    // The iPad lets go of a held piece on a four- or five-finger move.
    bool dropsOnFourFingers = false;
};

}  // namespace jigsy::board
