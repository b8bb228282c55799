/*
 * Flies the golf ball from its blink into the hole as a small state machine, with the stage kept
 * in the sprite's own state. The ball is first readied and held still, then struck, and from then
 * on moved once per timer tick. It leaves on the right, re-enters from the left, climbs above the
 * top of the scene, then drops behind the grass. Delayed sounds and the final landed callback go
 * through the shared clock, so freezing it silences what is still pending.
 */
#include "game/character/GolfballFlight.h"

#include "game/character/CharacterFinaleTable.h"
#include "game/character/CharacterResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"

namespace jigsy::character {

namespace {

constexpr int kGolfballPuzzleNumber = 12;
constexpr int kSecondFlightInterval = 25;
constexpr float kFlightSpin = -7.0f;
// Stops when its top edge is this far below the top of the grass.
constexpr float kHoleDepth = 4.0f;
// Turns down when this far (on a tablet; half on a phone) above the top of the screen.
constexpr float kTurnAboveTop = 36.0f;
constexpr double kSurprisedDelay = 0.5;
constexpr double kSpinDelay = 1.5;
constexpr double kClappingDelay = 0.6;
constexpr double kLandedDelay = 0.8;
constexpr float kSecondFlightHeight = 0.8f;  // of the screen height

struct FlightValues {
    float strikeSpeed;
    float strikeAngle;
    float strikeAcceleration;
    float secondSpeed;
    float secondAngle;
    float secondAcceleration;
};

// The two phone sizes differ only in the angle of the second flight, 32.5 against 37.
// Accelerations are added to the speed once per tick, so a tablet strike starting at 10 has
// reached 12 after 25 ticks.
FlightValues flightValues(Screen screen) {
    switch (screen) {
        case Screen::Tablet:
            return {10, 38, 0.08f, 5.0f, 41, 0.07f};
        case Screen::Phone4Inch:
            return {5, 33, 0.03f, 2.7f, 32.5f, 0.04f};
        case Screen::Phone:
            break;
    }
    return {5, 33, 0.03f, 2.7f, 37, 0.04f};
}

}  // namespace

GolfballFlight::GolfballFlight(FinaleBoard& board, FinaleClock& clock, const FinaleProps& props,
                               Screen screen, float deviceScaleFactor, std::function<void()> landed)
    : board_(board),
      clock_(clock),
      props_(props),
      screen_(screen),
      deviceScaleFactor_(deviceScaleFactor),
      landed_(std::move(landed)) {}

void GolfballFlight::prepare(SpriteImageView& ball) const {
    ball.setDoAnimationOnlyOnce(true);
    ball.setSpeed(0);
    ball.setState(kBlink);
}

void GolfballFlight::strike(SpriteImageView& ball) {
    std::vector<platform::ImagePtr> frames;
    for (int frame : kGolfballFlightFrames)
        frames.push_back(Utils::load(finaleFrameImage(kGolfballPuzzleNumber, frame)));
    // Kept before the vector is moved away, because the frames can't be read from it afterwards.
    const platform::ImagePtr first = frames.front();
    ball.setAnimationArray(std::move(frames));
    ball.setDoAnimationOnlyOnce(false);
    const FlightValues values = flightValues(screen_);
    ball.setSpeed(values.strikeSpeed);
    ball.setAngle(values.strikeAngle);
    ball.setShouldAnimate(true);
    ball.setImage(first);
    ball.setState(kStruck);
    clock_.after(0, [this] { board_.playSound(kGolfSwing, 1.0f); });
    const FinaleStage stage = board_.finaleStage();
    if (stage.smallBackButton) stage.view->bringSubviewToFront(stage.smallBackButton.get());
}

void GolfballFlight::doGolfballOnTimer(SpriteImageView& ball) {
    const FlightValues values = flightValues(screen_);
    // Read once before the move, so spin and acceleration follow the stage the tick began in; the
    // checks further down ask the ball again because the stage may have changed.
    const int stage = ball.state();
    if (stage == kSecondFlight || stage == kFalling) {
        ball.setRotation(ball.rotation() + kFlightSpin);
        ball.setSpeed(ball.speed() + values.secondAcceleration);
    } else if (stage == kStruck) {
        ball.setSpeed(ball.speed() + values.strikeAcceleration);
    }
    // The struck ball keeps its first flight frame until it comes back.
    ball.updateViewDoTransform(true, stage != kStruck);

    const FinaleStage board = board_.finaleStage();
    const float screenWidth = static_cast<float>(Globals::screenWidth());
    const float screenHeight = static_cast<float>(Globals::screenHeight());
    const auto& grass = props_.golfballGrass;
    // Tests position alone, not the stage. Centring the ball half its width left of zero puts its
    // right edge at x = 0, which also keeps this branch from running again on the next tick.
    if (ball.frame().minX() >= screenWidth) {
        ball.setCenter({-ball.frame().size.width / 2, kSecondFlightHeight * screenHeight});
        ball.setState(kSecondFlight);
        ball.setSpriteInterval(kSecondFlightInterval);
        ball.setSpeed(values.secondSpeed);
        ball.setAngle(values.secondAngle);
        playNew(kGolfSurprised, kSurprisedDelay);
        playNew(kGolfSpin, kSpinDelay);
        if (grass) board.view->insertSubviewAbove(board.sprite, grass.get());
    }
    const float top = props_.cutOutScene ? props_.cutOutScene->frame().minY() : 0.0f;
    // With the scene's top at 0 and a scale factor of 2, the turn comes once the ball's top edge
    // reaches -18.
    if (ball.state() == kSecondFlight &&
        ball.frame().minY() <= top - kTurnAboveTop / deviceScaleFactor_) {
        // Only the direction changes: the speed built up while climbing carries over and keeps
        // growing during the fall.
        ball.setAngle(270);
        playNew(kGolfBounce);
        ball.setState(kFalling);
        if (grass) board.view->insertSubviewBelow(board.sprite, grass.get());
    }
    // Without grass the bottom of the screen stands in for it. With grass starting at 600, the
    // ball stops once its top edge reaches 604.
    const float grassTop = grass ? grass->frame().minY() : screenHeight;
    if (ball.state() == kFalling && ball.frame().minY() >= grassTop + kHoleDepth) {
        ball.setShouldAnimate(false);
        playNew(kGolfInHole);
        playNew(kGolfClapping, kClappingDelay);
        // The callback is copied into the clock, not moved, so it remains available for another
        // flight.
        clock_.after(kLandedDelay, landed_);
    }
}

// A sound without delay plays at once and bypasses the clock, so freezing does not hold it back. A
// delayed one keeps only the name's pointer, so the text must outlive the wait, as the string
// constants passed here do.
void GolfballFlight::playNew(const char* name, double delay) {
    if (delay <= 0) {
        board_.playSoundUsingNewAudioPlayer(name, 1.0f);
        return;
    }
    clock_.after(delay, [this, name] { board_.playSoundUsingNewAudioPlayer(name, 1.0f); });
}

}  // namespace jigsy::character
