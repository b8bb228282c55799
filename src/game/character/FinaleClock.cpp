/*
 * Delays finale steps, testing frozen_ both on scheduling and when due, so freezing also cancels
 * steps already waiting.
 */
#include "game/character/FinaleBoard.h"

namespace jigsy::character {

void FinaleClock::after(double seconds, std::function<void()> step) {
    if (frozen_) return;
    platform::RunLoop::main().performAfterDelay(
        target_,
        [this, step = std::move(step)] {
            if (!frozen_) step();
        },
        seconds);
}

}  // namespace jigsy::character
