#pragma once

#include <functional>

#include "game/character/CharacterCatalogue.h"
#include "game/character/FinaleBoard.h"
#include "game/character/FinaleProps.h"

namespace jigsy::character {

// The golf ball's finale after its blink: struck, it flies off the right edge, comes back
// from the left over the grass, rises above the top, drops straight down behind the grass
// and stops in the hole. The ball carries its stage in its sprite state.
class GolfballFlight {
public:
    static constexpr int kBlink = 10;
    static constexpr int kStruck = 11;
    static constexpr int kSecondFlight = 12;
    static constexpr int kFalling = 13;

    // `landed` runs a little after the ball is in the hole.
    GolfballFlight(FinaleBoard& board, FinaleClock& clock, const FinaleProps& props, Screen screen,
                   float deviceScaleFactor, std::function<void()> landed);

    // The ball waits in its blink stage.
    void prepare(SpriteImageView& ball) const;
    // The blink has ended: the ball is struck.
    void strike(SpriteImageView& ball);
    // One tick of the ball in flight.
    void doGolfballOnTimer(SpriteImageView& ball);

private:
    void playNew(const char* name, double delay = 0);

    FinaleBoard& board_;
    FinaleClock& clock_;
    const FinaleProps& props_;
    Screen screen_;
    float deviceScaleFactor_;
    std::function<void()> landed_;
};

}  // namespace jigsy::character
