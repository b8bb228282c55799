/*
 * Flies a rocket from a bottom corner, stops it where its burst begins and, once the burst is
 * over, sends it up again from the other corner. The rocket is built first and waits without
 * animating until the start method launches it behind the given view. From then on the timer moves
 * it, while willUpdateSprite and animationFinished, both called with its tag, switch it from
 * flight to burst and from burst to relaunch. The rocket's state holds the side it last came from,
 * and one counter limits the relaunches.
 */
#include "game/rewards/RewardFireworks.h"

#include <array>

#include "game/rewards/RewardNames.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"

namespace jigsy {

namespace {

// The ten pictures of a flight: the rising rocket, then the burst from position 7 on.
constexpr std::array<int, 10> kFlightSequence{0, 1, 2, 3, 4, 7, 8, 9, 10, 11};
constexpr int kFlightInterval = 2;
constexpr float kTilt = 10;
constexpr int kRocketColour = 2;

}  // namespace

// The two angles of a screen mirror each other about 90 degrees, straight up: 26 and 180 - 26 =
// 154. A changed angle needs its partner changed too.
FireworkFlight fireworkFlight(rewards::RewardScreen screen) {
    switch (screen) {
        case rewards::RewardScreen::Phone568:
            return {33.7f, 26, 154};
        case rewards::RewardScreen::Tablet:
            return {66, 33, 147};
        case rewards::RewardScreen::Phone:
            break;
    }
    return {31, 28, 152};
}

RewardFireworks::RewardFireworks(RewardHost& host,
                                 std::weak_ptr<SpriteImageViewDelegate> spriteDelegate)
    : host_(host),
      spriteDelegate_(std::move(spriteDelegate)),
      flight_(fireworkFlight(rewards::currentRewardScreen())) {}

void RewardFireworks::placeInCorner(Firework& firework, bool fromLeft) const {
    const auto width = static_cast<float>(Globals::screenWidth());
    const auto height = static_cast<float>(Globals::screenHeight());
    // The centre sits on the corner itself, so a frame given from the origin has to be set before
    // this call.
    firework.setCenter({fromLeft ? 0 : width, height});
    firework.setAngle(fromLeft ? flight_.angleFromLeft : flight_.angleFromRight);
    // From the right the rocket is drawn mirrored.
    firework.setScaleX(fromLeft ? 1 : -1);
}

FireworkPtr RewardFireworks::initAFireworkWithColor(int colour, int orientation, int tag, int,
                                                    bool reuseFirework) {
    std::vector<platform::ImagePtr> pictures;
    for (int i = 0; i < rewards::kFireworkPictures; ++i)
        pictures.push_back(Utils::load(rewards::fireworkPicture(colour, i)));
    auto firework = std::make_shared<Firework>(pictures.front());
    const float scale = Globals::deviceScaleFactor();
    if (const platform::ImagePtr& first = pictures.front())
        firework->setFrame({0, 0, static_cast<float>(first->width()) / scale,
                            static_cast<float>(first->height()) / scale});
    const bool fromLeft = orientation == 0;
    // Only a reusable firework gets one of the two corner states here; animationFinished
    // relaunches no other.
    if (reuseFirework)
        firework->setState(fromLeft ? Firework::kStateFromBottomLeft
                                    : Firework::kStateFromBottomRight);
    firework->initSprite();
    firework->setShouldAnimate(false);
    firework->setDoAnimationOnlyOnce(true);
    firework->setDelegate(spriteDelegate_);
    firework->setImageTag(tag);
    std::vector<platform::ImagePtr> sequence;
    // The sequence holds picture numbers up to 11, so at least twelve pictures must be loaded.
    for (int i : kFlightSequence)
        sequence.push_back(pictures[static_cast<std::size_t>(i)]);
    firework->setAnimationArray(std::move(sequence));
    firework->setSpriteInterval(kFlightInterval);
    firework->setSpeed(flight_.speed);
    placeInCorner(*firework, fromLeft);
    // The rocket is drawn tilted: its ticks apply the transform.
    firework->setRotation(kTilt);
    return firework;
}

void RewardFireworks::initRewardFireworksAnimationReuseRocket() {
    fireworks_ = {initAFireworkWithColor(kRocketColour, 0, rewards::kFireworkTag, 0, true)};
}

void RewardFireworks::startRewardBackgroundFireworksAnimation(
    std::weak_ptr<platform::View> inFrontOf) {
    inFrontOf_ = std::move(inFrontOf);
    double delay = 0;
    for (const FireworkPtr& firework : fireworks_) {
        std::weak_ptr<Firework> rocket = firework;
        // Rockets start a second apart, the first without delay. The weak pointer lets a pending
        // launch pass quietly if its rocket is gone by then.
        platform::RunLoop::main().performAfterDelay(
            host_.rewardTarget(),
            [this, rocket] {
                if (auto launched = rocket.lock()) startAFirework(launched);
            },
            delay);
        delay += 1;
    }
}

void RewardFireworks::startAFirework(const FireworkPtr& firework) {
    const std::shared_ptr<platform::View> monster = inFrontOf_.lock();
    // The lock gives null if the view is gone, and null is then passed on as the sibling.
    host_.rewardView().insertSubviewBelow(firework, monster.get());
    firework->setShouldAnimate(true);
}

void RewardFireworks::doFireworksOnTimer() {
    const std::vector<FireworkPtr> rockets = fireworks_;
    for (const FireworkPtr& firework : rockets)
        if (firework->shouldAnimate()) doRewardBackgroundFireworksAnimationOnTimer(*firework);
}

void RewardFireworks::doRewardBackgroundFireworksAnimationOnTimer(Firework& firework) {
    firework.updateViewDoTransform(true, true);
}

Firework* RewardFireworks::fireworkWithTag(int tag) const {
    for (const FireworkPtr& firework : fireworks_)
        if (firework->imageTag() == tag) return firework.get();
    return nullptr;
}

void RewardFireworks::willUpdateSprite(int tag) {
    Firework* firework = fireworkWithTag(tag);
    // At kBurstPosition the rocket stops climbing and goes over to the burst's own interval; other
    // positions leave it alone.
    if (!firework || firework->currentSpriteIdx() != kBurstPosition) return;
    firework->setSpeed(0);
    firework->setSpriteInterval(kBurstInterval);
    firework->setFrameCounter(0);
}

void RewardFireworks::animationFinished(int tag) {
    Firework* firework = fireworkWithTag(tag);
    if (!firework) return;
    firework->removeFromSuperview();
    firework->setShouldAnimate(false);
    const int state = firework->state();
    // Fireworks built without reuse end here, already taken out of their view.
    if (state != Firework::kStateFromBottomLeft && state != Firework::kStateFromBottomRight) return;
    // One counter serves all rockets. Counting from 0 with a limit of 3, the first three finishes
    // relaunch and the fourth does not, which makes four flights.
    const int relaunch = fireworkReuseRocketCounter_++;
    if (relaunch >= kRelaunches) return;
    firework->setFrameCounter(0);
    firework->setCurrentSpriteIdx(0);
    firework->setDoAnimationOnlyOnce(true);
    firework->setSpriteInterval(kFlightInterval);
    // willUpdateSprite set the speed to 0 at the burst, so it has to be restored before the next
    // flight.
    firework->setSpeed(flight_.speed);
    if (!firework->animationArray().empty()) firework->setImage(firework->animationArray()[0]);
    const bool fromLeft = state == Firework::kStateFromBottomRight;
    firework->setState(fromLeft ? Firework::kStateFromBottomLeft : Firework::kStateFromBottomRight);
    placeInCorner(*firework, fromLeft);
    // startAFirework needs the owning pointer, so it is looked up by address.
    for (const FireworkPtr& rocket : fireworks_)
        if (rocket.get() == firework) startAFirework(rocket);
}

void RewardFireworks::hideAll() {
    // Only the alpha changes: a flight in progress goes on unseen.
    for (const FireworkPtr& firework : fireworks_)
        firework->setAlpha(0);
}

void RewardFireworks::releaseFrames() {
    for (const FireworkPtr& firework : fireworks_)
        firework->setAnimationArray({});
}

}  // namespace jigsy
