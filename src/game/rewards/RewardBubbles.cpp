/*
 * Builds the balloons or bubbles of a reward, moves them on timer ticks and pops them by tag.
 * initRewardLayout comes first, as it sets the reward and the sprite list that the start, the
 * ticks and the falling voices rely on. A sprite shares its tag with its own burst view, so a call
 * carrying that tag can reach both. A pop changes the sprite's state and pictures and shows the
 * burst; the following ticks carry out the fall or the spin. The later sounds and the end of the
 * reward are delayed calls to the host on the main run loop.
 */
#include "game/rewards/RewardBubbles.h"

#include <array>

#include "game/rewards/BubbleKinds.h"
#include "game/rewards/BubbleLayouts.h"
#include "game/rewards/RewardNames.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"

namespace jigsy {

namespace {

using rewards::RewardScreen;

constexpr int kBurstInterval = 4;
constexpr int kBurstShownInterval = 6;
constexpr int kFallingInterval = 7;
constexpr float kStraightUp = 90;
constexpr float kStraightDown = 270;
constexpr float kSpinDownLeft = 220;
constexpr float kSpinDownRight = 320;
constexpr float kSpinStep = 25;
constexpr double kFallAcceleration = 0.02;
// New bubbles rise straight up for this many ticks before they sway.
constexpr int kBubbleStraightTicks = 20;
// Once a second the sprites speed up, more in the upper half of the screen.
constexpr int kLiftTicks = 30;
constexpr double kVoiceDelay = 0.2;
constexpr double kSpinSoundDelay = 0.1;

struct Lift {
    double always;
    double upperHalf;
};
constexpr Lift kBalloonLiftPhone{0.05, 0.05};
constexpr Lift kBalloonLiftTablet{0.16, 0.17};
constexpr Lift kBubbleLiftPhone{0.05, 0.03};
constexpr Lift kBubbleLiftTablet{0.13, 0.08};

std::vector<platform::ImagePtr> loadAll(const std::vector<std::string>& names) {
    std::vector<platform::ImagePtr> pictures;
    for (const std::string& name : names)
        pictures.push_back(Utils::load(name));
    return pictures;
}

// Picture pixels divided by the divisor: 200 by 300 with a divisor of 2 gives 100 by 150. A null
// picture gives an empty size.
platform::Size scaledSize(const platform::ImagePtr& image, float divisor) {
    if (!image) return {0, 0};
    return {static_cast<float>(image->width()) / divisor,
            static_cast<float>(image->height()) / divisor};
}

float plus(float value, double added) {
    return static_cast<float>(static_cast<double>(value) + added);
}

// Acts when the frame counter is a multiple of 30, 0 included. On a phone a balloon gains 0.05 in
// the lower half and 0.05 + 0.05 = 0.1 in the upper, where y is at most half the screen height.
void addLift(SpriteImageView& sprite, const Lift& lift) {
    if (sprite.frameCounter() % kLiftTicks != 0) return;
    sprite.setSpeed(plus(sprite.speed(), lift.always));
    if (sprite.center().y <= static_cast<float>(Globals::screenHeight() / 2))
        sprite.setSpeed(plus(sprite.speed(), lift.upperHalf));
}

// The voice of a falling figure, by reward 0 to 3 and balloon kind 0 to 5.
const char* fallingVoice(int reward, int kind) {
    using namespace rewards;
    static constexpr std::array<std::array<const char*, 6>, 4> kVoices{{
        {kChipmunkLaughing, nullptr, kSuccessLaughter, nullptr, nullptr, nullptr},
        {nullptr, kHappyHero, nullptr, nullptr, kFallingFearMoan, kFearMaleVoices},
        {kChipmunkLaughing, kHappyHero, kSuccessLaughter, kHappyHero3, kFallingFearMoan,
         kFearMaleVoices},
        {kChipmunkLaughing, kHappyHero, kJokeFunnyLaughter, kSuccessLaughter, nullptr,
         kFearMaleVoices},
    }};
    // Rewards past the four rows, such as balloon reward 4, have no voices; a null entry within a
    // row likewise means silence.
    if (reward < 0 || reward >= static_cast<int>(kVoices.size()) || kind < 0 ||
        kind >= static_cast<int>(kVoices[0].size()))
        return nullptr;
    return kVoices[static_cast<std::size_t>(reward)][static_cast<std::size_t>(kind)];
}

}  // namespace

RewardBubbles::RewardBubbles(RewardHost& host,
                             std::weak_ptr<SpriteImageViewDelegate> spriteDelegate)
    : host_(host),
      spriteDelegate_(std::move(spriteDelegate)),
      screen_(rewards::currentRewardScreen()) {}

// --- Building ---

void RewardBubbles::initRewardLayout(int reward) {
    // Kept for later: the running time and the falling voices are looked up by it.
    reward_ = reward;
    std::vector<BubblePtr> built;
    for (const rewards::BubbleEntry& e : rewards::bubbleLayout(reward, screen_))
        built.push_back(createBubbleOrBalloon(
            e.kind, static_cast<float>(e.sizeDivider), e.splashType, e.wind,
            static_cast<float>(e.windAngle), static_cast<float>(e.speed),
            {static_cast<float>(e.startCenter.x), static_cast<float>(e.startCenter.y)}));
    bubbles_ = std::move(built);
}

BubblePtr RewardBubbles::createBubbleOrBalloon(int kind, float sizeDivider, int splashType,
                                               int wind, float windAngle, float speed,
                                               platform::Point startCenter) {
    // Counted up for each sprite and not reset by a new layout, so sprites of an earlier layout do
    // not share tags with new ones.
    ++balloonOrBubbleTag_;
    const rewards::BubbleKindPictures names = rewards::bubbleKindPictures(kind, wind);
    auto bubble = std::make_shared<Bubble>(Utils::load(names.rest), Utils::load(names.popped));
    // The divisor alone sets the size: the layouts are tuned per device.
    bubble->setFrame({{0, 0}, scaledSize(bubble->image(), sizeDivider)});
    bubble->setCenter(startCenter);
    bubble->initSprite();
    bubble->setAngle(kStraightUp);
    bubble->setSpeed(speed);
    bubble->setUserInteractionEnabled(true);
    bubble->setDelegate(spriteDelegate_);
    bubble->setImageTag(balloonOrBubbleTag_);
    bubble->setState(Bubble::kStateNew);
    bubble->setWindCoeff(wind);
    bubble->setTypeOfBubble(kind);
    bubble->setWindAngle(windAngle);
    if (!names.animation.empty()) {
        bubble->setAnimationArray(loadAll(names.animation));
        bubble->setSpriteInterval(names.spriteInterval);
    }
    if (!names.fallingDown.empty()) bubble->setFallingDownArray(loadAll(names.fallingDown));

    std::vector<platform::ImagePtr> burst = createBubbleSplashImages(splashType);
    // The first picture is read before the list is moved into the animation.
    auto smash = std::make_shared<SpriteImageView>(burst.empty() ? nullptr : burst.front());
    smash->setAnimationArray(std::move(burst));
    smash->setImageTag(balloonOrBubbleTag_);
    smash->setFrame({{0, 0}, scaledSize(smash->image(), Globals::deviceScaleFactor())});
    smash->initSprite();
    smash->setSpeed(0);
    smash->setSpriteInterval(kBurstInterval);
    smash->setDelegate(spriteDelegate_);
    smash->setDoAnimationOnlyOnce(true);
    bubble->setSmashView(std::move(smash));
    return bubble;
}

std::vector<platform::ImagePtr> RewardBubbles::createBubbleSplashImages(int splashType) {
    // An unknown splash type gives no pictures, which leaves the burst view with a null image and
    // an empty frame.
    if (splashType < 0 || splashType >= rewards::kBurstTypes) return {};
    std::vector<platform::ImagePtr> pictures;
    for (int i = 0; i < rewards::kBurstPictures; ++i)
        pictures.push_back(Utils::load(rewards::burstPicture(splashType, i)));
    return pictures;
}

// --- Start ---

void RewardBubbles::startRewardBubblesOrBalloons() {
    doCommonRewardBubbleStuff(rewards::runningTime(reward_, screen_));
    for (const BubblePtr& bubble : bubbles_) {
        bubble->setShouldAnimate(true);
        host_.rewardView().addSubview(bubble);
    }
}

void RewardBubbles::doCommonRewardBubbleStuff(double seconds) {
    // The closure holds a bare this, so this object has to exist until the call has run or been
    // cancelled.
    platform::RunLoop::main().performAfterDelay(
        host_.rewardTarget(), [this] { host_.removeCompletedAnimation(); }, seconds);
}

// --- Clocks ---

bool RewardBubbles::sway(Bubble& sprite) {
    // At count 0 the direction flips, then holds until the count reaches windCoeff, when sway
    // returns true. With a coefficient of 40 and a wind angle of 10, forty calls go at 100 degrees
    // and the next forty at 80. With a coefficient of 0 the count steps past it at once, so the
    // first direction stays.
    if (sprite.eventCounter() == 0) {
        if (sprite.state() == Bubble::kStateSwayLeft) {
            sprite.setState(Bubble::kStateSwayRight);
            sprite.setAngle(kStraightUp - sprite.windAngle());
        } else {
            sprite.setState(Bubble::kStateSwayLeft);
            sprite.setAngle(kStraightUp + sprite.windAngle());
        }
    }
    sprite.setEventCounter(sprite.eventCounter() + 1);
    if (sprite.eventCounter() != sprite.windCoeff()) return false;
    sprite.setEventCounter(0);
    return true;
}

// The margin above the top edge is two thirds of the width, not the height: a sprite 60 wide
// counts until its centre is 40 above the edge.
bool RewardBubbles::isStillInTheAir(const Bubble& sprite) {
    return static_cast<double>(sprite.center().y) +
               static_cast<double>(sprite.frame().size.width) / 1.5 >
           0;
}

// Both tick methods end with this, so the host is called again on each tick once the air is empty,
// and also when there are no sprites at all.
void RewardBubbles::enablePiecesSoundsWhenNoneInTheAir(bool anyInTheAir) {
    if (!anyInTheAir) host_.enablePiecesSounds();
}

void RewardBubbles::smashViewOnTimer(Bubble& bubble) {
    bubble.smashView()->updateViewDoTransform(false, true);
}

void RewardBubbles::doBalloonsOnTimer() {
    const Lift& lift = onTablet() ? kBalloonLiftTablet : kBalloonLiftPhone;
    bool anyInTheAir = false;
    // The delegate calls of a tick may not change the list: iterate over a copy.
    const std::vector<BubblePtr> sprites = bubbles_;
    for (const BubblePtr& balloon : sprites) {
        if (balloon->smashView() && balloon->smashView()->shouldAnimate())
            smashViewOnTimer(*balloon);
        // A falling balloon skips the sway, the lift and the air check, so it does not hold back
        // the pieces' sounds.
        if (balloon->state() == Bubble::kStateFalling) {
            balloon->updateViewDoTransform(false, true);
            balloon->setSpeed(plus(balloon->speed(), kFallAcceleration));
            continue;
        }
        sway(*balloon);
        addLift(*balloon, lift);
        balloon->updateViewDoTransform(false, true);
        if (isStillInTheAir(*balloon))
            anyInTheAir = true;
        else
            balloon->setShouldAnimate(false);
    }
    enablePiecesSoundsWhenNoneInTheAir(anyInTheAir);
}

void RewardBubbles::doBubblesOnTimer() {
    const Lift& lift = onTablet() ? kBubbleLiftTablet : kBubbleLiftPhone;
    const auto width = static_cast<float>(Globals::screenWidth());
    const auto height = static_cast<float>(Globals::screenHeight());
    bool anyInTheAir = false;
    const std::vector<BubblePtr> sprites = bubbles_;
    for (const BubblePtr& bubble : sprites) {
        if (bubble->smashView() && bubble->smashView()->shouldAnimate()) smashViewOnTimer(*bubble);
        const int state = bubble->state();
        const bool spinning = state == Bubble::kStateSpinRight || state == Bubble::kStateSpinLeft;
        const int ticks = bubble->frameCounter();
        // A new bubble goes straight up at counts 0 to 19; at 20 sway gives it a swaying state,
        // and from then on sway runs at each tick. Spinning figures skip sway and get their real
        // angle below, after the lift.
        if (spinning ||
            (state == Bubble::kStateNew && (ticks == 0 || ticks % kBubbleStraightTicks != 0)))
            bubble->setAngle(kStraightUp);
        else if (sway(*bubble))
            // Each change of direction starts the bubble's tick count again, and with it
            // its once-a-second lift.
            bubble->setFrameCounter(0);
        // Just after a reset the count is 0, a multiple of 30, so a turning bubble gains speed in
        // the same tick.
        addLift(*bubble, lift);
        if (spinning) {
            bubble->setRotation(bubble->rotation() + kSpinStep);
            bubble->setAngle(state == Bubble::kStateSpinLeft ? kSpinDownLeft : kSpinDownRight);
        }
        bubble->updateViewDoTransform(spinning, false);

        const platform::Point c = bubble->center();
        const platform::Size size = bubble->frame().size;
        // Distances run from the centre, so a whole height or width leaves a margin of half a
        // sprite. The lower edge counts only for spinning figures, which lets a rising bubble
        // start below the screen.
        if (c.y + size.height < 0 || (spinning && c.y - size.height > height) ||
            c.x + size.width < 0 || c.x - size.width > width) {
            bubble->setShouldAnimate(false);
            bubble->setAlpha(0);
        }
        if (isStillInTheAir(*bubble) && bubble->shouldAnimate())
            anyInTheAir = true;
        else
            bubble->setShouldAnimate(false);
    }
    enablePiecesSoundsWhenNoneInTheAir(anyInTheAir);
}

// --- Popping ---

Bubble* RewardBubbles::bubbleWithTag(int tag) const {
    for (const BubblePtr& bubble : bubbles_)
        if (bubble->imageTag() == tag) return bubble.get();
    return nullptr;
}

void RewardBubbles::showBurst(Bubble& sprite, float raisedBy) {
    const std::shared_ptr<SpriteImageView>& smash = sprite.smashView();
    if (!smash) return;
    smash->setShouldAnimate(true);
    // A figure touched again while it spins bursts again.
    smash->setAlpha(1);
    const platform::Point c = sprite.center();
    smash->setCenter({c.x, c.y - raisedBy});
    smash->setSpriteInterval(kBurstShownInterval);
    host_.rewardView().addSubview(smash);
}

void RewardBubbles::smashBalloon(int tag) {
    Bubble* balloon = bubbleWithTag(tag);
    if (!balloon) return;
    host_.playSoundOnThread(rewards::kBubblePop);
    playFallingRewardSound(*balloon);
    balloon->setImage(balloon->highlightedImage());
    // The falling list may be shorter than the rising one: kind 2 has four pictures against six.
    // The picture index therefore goes back to 0 below, or it could point past the end.
    balloon->setAnimationArray(balloon->fallingDownArray());
    balloon->setFrameCounter(0);
    balloon->setCurrentSpriteIdx(0);
    balloon->setAngle(kStraightDown);
    balloon->setSpriteInterval(kFallingInterval);
    balloon->setUserInteractionEnabled(false);
    balloon->setState(Bubble::kStateFalling);
    // The burst sits on the balloon itself, above the figure it carried.
    const int kind = balloon->typeOfBubble();
    // Kinds 1 and 3 scale with the balloon, so one 200 high gets its burst 40 above its centre.
    // Kind 4 has it on the centre, and the rest use the fixed 140 or 53.
    float raisedBy = onTablet() ? 140.0f : 53.0f;
    if (kind == 4)
        raisedBy = 0;
    else if (kind == 1 || kind == 3)
        raisedBy = balloon->frame().size.height / 5;
    showBurst(*balloon, raisedBy);
}

// A plain bubble just disappears, while a figure goes into a spin: one right of the screen's
// middle heads down to the left, the others down to the right.
void RewardBubbles::smashBubble(int tag) {
    Bubble* bubble = bubbleWithTag(tag);
    if (!bubble) return;
    host_.playSoundOnThread(rewards::kBubblePop);
    bubble->setImage(bubble->highlightedImage());
    showBurst(*bubble, onTablet() ? 18.0f : 10.0f);
    if (bubble->typeOfBubble() == rewards::kPlainBubbleKind) {
        // The hidden bubble keeps rising with the ticks and counts as in the air until it has
        // passed the top edge.
        bubble->setUserInteractionEnabled(false);
        bubble->setHidden(true);
        return;
    }
    // The figure spins away from the middle; exactly in the middle counts as the left.
    bubble->setState(bubble->center().x > static_cast<float>(Globals::screenWidth() / 2)
                         ? Bubble::kStateSpinLeft
                         : Bubble::kStateSpinRight);
    const char* spin = soundCounter_ % 2 != 0 ? rewards::kBubbleSpin1 : rewards::kBubbleSpin2;
    ++soundCounter_;
    platform::RunLoop::main().performAfterDelay(
        host_.rewardTarget(), [this, spin] { host_.playSoundOnThread(spin); }, kSpinSoundDelay);
    // At a scale of 2 this adds 3. Figures stay touchable, so each further pop adds it again.
    bubble->setSpeed(plus(bubble->speed(), 6.0 / Globals::deviceScaleFactor()));
}

// Hides the view rather than removing it; showBurst brings the alpha back to 1.
void RewardBubbles::burstFinished(int tag) {
    Bubble* sprite = bubbleWithTag(tag);
    if (sprite && sprite->smashView()) sprite->smashView()->setAlpha(0);
}

void RewardBubbles::playFallingRewardSound(const Bubble& balloon) {
    if (const char* voice = fallingVoice(reward_, balloon.typeOfBubble()))
        playFallingSound(voice, 1.0f, kVoiceDelay);
}

void RewardBubbles::playFallingSound(const std::string& name, float volume, double delay) {
    // The closure takes its own copy, since name is only borrowed for this call.
    const SoundInfo info(name, volume);
    platform::RunLoop::main().performAfterDelay(
        host_.rewardTarget(), [this, info] { host_.playSoundOnThread(info); }, delay);
}

void RewardBubbles::releaseFrames() {
    // Sprites and their current images stay; only the picture lists go.
    for (const BubblePtr& bubble : bubbles_) {
        bubble->setAnimationArray({});
        bubble->setFallingDownArray({});
        if (bubble->smashView()) bubble->smashView()->setAnimationArray({});
    }
}

}  // namespace jigsy
