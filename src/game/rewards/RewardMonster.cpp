/*
 * Builds and drives three sprites around the middle of the screen: a monster, blinking stars and a
 * still circle. The init methods leave their sprite transparent; the start methods add it to a
 * view and fade it in, or do nothing when it was not built. The monster variants share one
 * pointer, so the last init wins and startRewardMonsterClapping shows whichever monster it holds.
 * The two timer methods step the stars and the monster separately.
 */
#include "game/rewards/RewardMonster.h"

#include <array>
#include <string>
#include <vector>

#include "game/rewards/RewardNames.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/ui/Animation.h"

namespace jigsy {

namespace {

// Crouch, jump, land and jump again; the monster ends where it began.
constexpr std::array<int, 15> kJumpingSequence{0, 1, 0, 3, 4, 1, 5, 1, 0, 1, 0, 3, 4, 1, 0};
constexpr int kJumpingInterval = 13;
// Claps and cheers, with a bow at the end.
constexpr std::array<int, 19> kClappingSequence{1, 2, 3, 8, 6, 5, 3, 8, 9, 2,
                                                3, 5, 3, 8, 7, 5, 6, 2, 1};
constexpr int kClappingHeavyInterval = 9;
constexpr int kClappingNormalInterval = 10;
// Must stay within the 19 entries of kClappingSequence, as a longer resize would add null
// pictures.
constexpr std::size_t kClappingNormalLength = 15;
// The clapping monster stands a little right of the middle.
constexpr float kClappingOffset = 8;
constexpr int kBlinkInterval = 14;
constexpr double kMonsterFadeIn = 0.4;

platform::Point middleOfScreen(float dx = 0) {
    return {static_cast<float>(Globals::screenWidth() / 2) + dx,
            static_cast<float>(Globals::screenHeight() / 2)};
}

// Pixels divided by the device scale: a picture 200 wide on a scale of 2 becomes 100. The frame
// goes to the origin, so callers set the centre afterwards.
void sizeByDevice(SpriteImageView& sprite) {
    const platform::ImagePtr& image = sprite.image();
    const float scale = Globals::deviceScaleFactor();
    if (image)
        sprite.setFrame({0, 0, static_cast<float>(image->width()) / scale,
                         static_cast<float>(image->height()) / scale});
    else
        sprite.setFrame({0, 0, 0, 0});
}

std::shared_ptr<SpriteImageView> makeMonster(const std::vector<platform::ImagePtr>& sequence,
                                             int interval, platform::Point center,
                                             const std::weak_ptr<SpriteImageViewDelegate>& d) {
    // The sequence must not be empty, since its first picture is the resting image.
    auto monster = std::make_shared<SpriteImageView>(sequence.front());
    sizeByDevice(*monster);
    monster->setCenter(center);
    monster->initSprite();
    monster->setAnimationArray(sequence);
    monster->setSpriteInterval(interval);
    // The monster goes through its sequence once and stays in place at speed 0; the delegate knows
    // it by tag 0.
    monster->setDoAnimationOnlyOnce(true);
    monster->setSpeed(0);
    monster->setDelegate(d);
    monster->setImageTag(0);
    monster->setAlpha(0);
    monster->setShouldAnimate(false);
    return monster;
}

void fadeIn(platform::View& view, double seconds) {
    // The alpha is set between begin and commit, after the duration, so that the change belongs to
    // the animated block. Starting from the current state avoids a jump when another fade is still
    // running.
    platform::ViewAnimation::begin();
    platform::ViewAnimation::setDuration(seconds);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    view.setAlpha(1);
    platform::ViewAnimation::commit();
}

}  // namespace

RewardMonster::RewardMonster(std::weak_ptr<SpriteImageViewDelegate> spriteDelegate)
    : spriteDelegate_(std::move(spriteDelegate)) {}

void RewardMonster::initRewardMonsterJumping() {
    std::vector<platform::ImagePtr> pictures;
    for (int i = 0; i < rewards::kJumpingMonsterPictures; ++i)
        pictures.push_back(Utils::load(rewards::jumpingMonsterPicture(i)));
    std::vector<platform::ImagePtr> sequence;
    for (int i : kJumpingSequence)
        sequence.push_back(pictures[static_cast<std::size_t>(i)]);
    rewardMainCharacter_ =
        makeMonster(sequence, kJumpingInterval, middleOfScreen(), spriteDelegate_);
}

void RewardMonster::initRewardMonsterClappingHeavvySound() {
    std::vector<platform::ImagePtr> pictures;
    for (int i = 1; i <= rewards::kClappingMonsterPictures; ++i)
        pictures.push_back(Utils::load(rewards::clappingMonsterPicture(i)));
    std::vector<platform::ImagePtr> sequence;
    // The pictures are numbered from 1 but the vector from 0, so entry 8 takes pictures[7].
    for (int i : kClappingSequence)
        sequence.push_back(pictures[static_cast<std::size_t>(i - 1)]);
    const float offset = kClappingOffset / Globals::deviceScaleFactor();
    rewardMainCharacter_ =
        makeMonster(sequence, kClappingHeavyInterval, middleOfScreen(offset), spriteDelegate_);
}

void RewardMonster::initRewardMonsterClappingNormalSound() {
    // Starts from the heavy variant, then moves the interval from 9 to 10 and keeps the first 15
    // of the 19 entries. The closing 5, 6, 2, 1 are dropped, so picture 7 comes last.
    initRewardMonsterClappingHeavvySound();
    rewardMainCharacter_->setSpriteInterval(kClappingNormalInterval);
    std::vector<platform::ImagePtr> sequence = rewardMainCharacter_->animationArray();
    sequence.resize(kClappingNormalLength);
    rewardMainCharacter_->setAnimationArray(std::move(sequence));
}

void RewardMonster::initLargeBlink() {
    std::vector<platform::ImagePtr> pictures;
    for (int i = 0; i < rewards::kLargeBlinkPictures; ++i)
        pictures.push_back(Utils::load(rewards::largeBlinkPicture(i)));
    // The first picture has to be taken before the list is moved away below.
    auto stars = std::make_shared<SpriteImageView>(pictures.front());
    sizeByDevice(*stars);
    stars->setCenter(middleOfScreen());
    stars->initSprite();
    stars->setSpeed(0);
    // No play-once flag and no delegate are set: unlike the monster, the stars have no end to
    // report.
    stars->setSpriteInterval(kBlinkInterval);
    stars->setAnimationArray(std::move(pictures));
    // Ready to blink from the first tick, but out of sight until brought in.
    stars->setShouldAnimate(true);
    stars->setAlpha(0);
    rewardBackgroundBlink_ = std::move(stars);
}

void RewardMonster::initRewardBackgroundCircle() {
    // One still picture with no animation list, so neither timer method touches it.
    auto circle = std::make_shared<SpriteImageView>(Utils::load(rewards::kStarCircle));
    sizeByDevice(*circle);
    circle->setCenter(middleOfScreen());
    circle->setAlpha(0);
    rewardBackgroundCircle_ = std::move(circle);
}

void RewardMonster::startRewardBackgroundCircle(platform::View& into, double seconds) {
    if (!rewardBackgroundCircle_) return;
    into.addSubview(rewardBackgroundCircle_);
    fadeIn(*rewardBackgroundCircle_, seconds);
}

void RewardMonster::startRewardBackgroundBlinkAnimation(platform::View& into, double seconds) {
    if (!rewardBackgroundBlink_) return;
    into.addSubview(rewardBackgroundBlink_);
    fadeIn(*rewardBackgroundBlink_, seconds);
    rewardBackgroundBlink_->setShouldAnimate(true);
}

void RewardMonster::startRewardMonsterClapping(platform::View& into) {
    if (!rewardMainCharacter_) return;
    into.addSubview(rewardMainCharacter_);
    fadeIn(*rewardMainCharacter_, kMonsterFadeIn);
    rewardMainCharacter_->setShouldAnimate(true);
}

void RewardMonster::doRewardBlinkOnTimer() {
    // Steps the stars even while they are still transparent, because initLargeBlink already turns
    // them on.
    if (rewardBackgroundBlink_ && rewardBackgroundBlink_->shouldAnimate())
        rewardBackgroundBlink_->updateViewDoTransform(false, true);
}

void RewardMonster::doRewardAnimationOnTimer() {
    if (rewardMainCharacter_) rewardMainCharacter_->updateViewDoTransform(false, true);
}

void RewardMonster::releaseFrames() {
    // Any of the three may be unbuilt, so null entries are skipped. The sprites and their current
    // images stay.
    for (SpriteImageView* sprite :
         {rewardMainCharacter_.get(), rewardBackgroundBlink_.get(), rewardBackgroundCircle_.get()})
        if (sprite) sprite->setAnimationArray({});
}

}  // namespace jigsy
