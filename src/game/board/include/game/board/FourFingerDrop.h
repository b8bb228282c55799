#pragma once

#include "platform/ui/Touch.h"

namespace jigsy::board {

// A move of four or five fingers at once: on the iPad it lets go of the held piece where
// it is (neither placed nor returned), as a whole-hand swipe would on the device.
inline bool isFourOrFiveFingerMove(const platform::TouchSet& moved) {
    return moved.size() == 4 || moved.size() == 5;
}

}  // namespace jigsy::board
