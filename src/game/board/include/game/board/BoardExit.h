#pragma once

#include <functional>

#include "game/board/RequestPlayer.h"
#include "platform/ui/ViewController.h"

namespace jigsy::board {

// Leaving a board through either back button, once however often they are tapped: nothing
// of the board runs after its screen has gone.
class BoardExit {
public:
    struct Leaving {
        // The click of leaving a finished board ("buttonclick.wav" at 0.9, overlapping).
        bool click = false;
        // Stops the board's clock first (empty: nothing to stop).
        std::function<void()> stopClock;
        // The board lets go of what it holds (pieces, holes, frame lists, its thread).
        std::function<void()> release;
    };

    // In this order: stops the clock and plays the click; stops the current sound; cancels
    // every delayed call aimed at the board; releases; asks the menu for its music; pops
    // the board, animated. False, doing nothing, when the board has already been left.
    bool leave(platform::ViewController& board, RequestPlayer& sound, const Leaving& leaving);

    bool hasLeft() const { return hasLeft_; }

private:
    bool hasLeft_ = false;
};

}  // namespace jigsy::board
