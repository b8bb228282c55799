/*
 * Runs one reward from the darkening of the board to the monster's last picture, handing the work
 * to three parts: bubbles, fireworks and monster. The reward number, stored by
 * initSelectedReward(), decides at each later step which part is called, so it must be set before
 * startSelectedReward(). Starting queues two delayed steps, the shade and then the animation, and
 * the second sets going the one repeating timer that moves all the parts. Touches and finished
 * sequences come back through the sprite delegate and are passed on by reward number and tag.
 */
#include "game/rewards/SceneReward.h"

#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/ui/Animation.h"

namespace jigsy {

namespace {

using namespace rewards;

constexpr double kShadeDelay = 0.4;
constexpr float kShadeAlpha = 0.65f;
constexpr float kBalloonShadeAlpha = 0.7f;
// Seconds from the monster's last picture until the host is told that the reward is over.
constexpr double kClappingEndDelay = 0.4;
constexpr double kJumpingEndDelay = 0.6;

}  // namespace

// The parts need a weak pointer to the finished reward, which does not exist until a shared_ptr
// owns it, so they are made here and not in the constructor. Holding it weakly keeps the reward
// and its parts from owning each other.
std::shared_ptr<SceneReward> SceneReward::create(RewardHost& host) {
    std::shared_ptr<SceneReward> reward(new SceneReward(host));
    // The reward hears its sprites' events itself.
    const std::weak_ptr<SpriteImageViewDelegate> delegate = reward;
    reward->bubbles_ = std::make_unique<RewardBubbles>(host, delegate);
    reward->fireworks_ = std::make_unique<RewardFireworks>(host, delegate);
    reward->monster_ = std::make_unique<RewardMonster>(delegate);
    return reward;
}

SceneReward::SceneReward(RewardHost& host) : host_(host), screen_(currentRewardScreen()) {}

SceneReward::~SceneReward() {
    invalidateTimer();
}

// The queued step holds a bare `this` and belongs to the host's target, so it must run or be
// cancelled with that target while the reward is still alive.
void SceneReward::after(double seconds, void (SceneReward::*step)()) {
    platform::RunLoop::main().performAfterDelay(
        host_.rewardTarget(), [this, step] { (this->*step)(); }, seconds);
}

// --- Preparation ---

void SceneReward::initSelectedReward(int typeOfReward) {
    typeOfReward_ = typeOfReward;
    rewardUseShadow_ = true;
    // Covers both the balloons (0 to 4) and the bubbles (5 and 6), which share one layout builder.
    if (typeOfReward >= 0 && typeOfReward <= 6) {
        bubbles_->initRewardLayout(typeOfReward);
    } else if (isMonsterJumpingReward(typeOfReward)) {
        monster_->initRewardMonsterJumping();
        fireworks_->initRewardFireworksAnimationReuseRocket();
    } else if (typeOfReward == 8 || typeOfReward == 9) {
        // Rewards 8 and 9 differ here only in the monster's sequence; the stars and the circle are
        // the same.
        if (typeOfReward == 8)
            monster_->initRewardMonsterClappingHeavvySound();
        else
            monster_->initRewardMonsterClappingNormalSound();
        monster_->initLargeBlink();
        monster_->initRewardBackgroundCircle();
    }
}

// --- Start ---

void SceneReward::startSelectedReward() {
    // Also the fade-in time of the circle and the stars, which read it when the animation starts.
    rewardShadeInDuration_ = 1.0f;
    rewardShadeInAlpha_ = isBalloonReward(typeOfReward_) ? kBalloonShadeAlpha : kShadeAlpha;
    const RewardSounds sounds = rewardSounds(typeOfReward_, screen_);
    if (!sounds.atOnce.empty()) host_.playOneShotSound(sounds.atOnce, sounds.atOnceVolume);
    // The shade has to enter the view before the reward's sprites to lie beneath them. With the
    // default start delay of 0.7 s it comes 0.3 s ahead, still partway through its one-second
    // fade.
    after(kShadeDelay, &SceneReward::initAndStartRewardShadeView);
    after(sounds.startDelay, &SceneReward::startSelectedRewardAnimation);
}

void SceneReward::initAndStartRewardShadeView() {
    rewardShadeView_ = std::make_shared<platform::ImageView>(Utils::load(res::kRewardShade));
    rewardShadeView_->setFrame({0, 0, static_cast<float>(Globals::screenWidth()),
                                static_cast<float>(Globals::screenHeight())});
    // Set before the animation block so that the fade starts from fully transparent.
    rewardShadeView_->setAlpha(0);
    host_.rewardView().addSubview(rewardShadeView_);
    platform::ViewAnimation::begin("rewardShade");
    platform::ViewAnimation::setDuration(rewardShadeInDuration_);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    rewardShadeView_->setAlpha(rewardShadeInAlpha_);
    platform::ViewAnimation::commit();
}

void SceneReward::startSelectedRewardAnimation() {
    // Stops the clock of an earlier start; two running timers would move everything at double
    // speed.
    invalidateTimer();
    timer_ = platform::RunLoop::main().scheduleTimer(kTickInterval, true, host_.rewardTarget(),
                                                     [this] { onTimer(); });
    const RewardSounds sounds = rewardSounds(typeOfReward_, screen_);
    // Kept in members because the sound is played from a later run loop pass, when `sounds` is
    // gone.
    successSound_ = sounds.successSound;
    successVolume_ = sounds.successVolume;
    platform::View& view = host_.rewardView();
    if (typeOfReward_ >= 0 && typeOfReward_ <= 6) {
        bubbles_->startRewardBubblesOrBalloons();
    } else if (isMonsterJumpingReward(typeOfReward_)) {
        // Brings in the jumping monster too, despite its name. It goes first because the rockets
        // are placed behind it.
        monster_->startRewardMonsterClapping(view);
        fireworks_->startRewardBackgroundFireworksAnimation(monster_->rewardMainCharacter());
    } else if (isMonsterClappingReward(typeOfReward_)) {
        // The circle lies lowest, the monster on top.
        monster_->startRewardBackgroundCircle(view, rewardShadeInDuration_);
        monster_->startRewardBackgroundBlinkAnimation(view, rewardShadeInDuration_);
        monster_->startRewardMonsterClapping(view);
    }
    // On the next pass of the run loop, after everything above is on screen.
    platform::RunLoop::main().performAfterDelay(
        host_.rewardTarget(), [this] { playRewardSound(successVolume_); }, 0);
}

void SceneReward::playRewardSound(float volume) {
    host_.playRequestedSound(successSound_, volume);
}

// --- Clock ---

void SceneReward::onTimer() {
    monster_->doRewardBlinkOnTimer();
    // Balloon and bubble rewards build no monster, so the pointer may be null here.
    if (const auto& character = monster_->rewardMainCharacter();
        character && character->shouldAnimate())
        monster_->doRewardAnimationOnTimer();
    fireworks_->doFireworksOnTimer();
    if (isBalloonReward(typeOfReward_))
        bubbles_->doBalloonsOnTimer();
    else if (isBubbleReward(typeOfReward_))
        bubbles_->doBubblesOnTimer();
}

void SceneReward::invalidateTimer() {
    // There is no timer until the animation starts, and the destructor may run before that.
    if (timer_) timer_->invalidate();
}

void SceneReward::releaseFrames() {
    bubbles_->releaseFrames();
    fireworks_->releaseFrames();
    monster_->releaseFrames();
}

// --- Sprite events ---

void SceneReward::getImageTag(int imageTag) {
    // Monster rewards match neither family, so touches on their sprites do nothing.
    if (isBubbleReward(typeOfReward_))
        bubbles_->smashBubble(imageTag);
    else if (isBalloonReward(typeOfReward_))
        bubbles_->smashBalloon(imageTag);
}

void SceneReward::willUpdateSprite(int imageTag) {
    if (isFirework(imageTag)) fireworks_->willUpdateSprite(imageTag);
}

void SceneReward::animationFinished(int imageTag) {
    // In these rewards a finished sequence is taken as a burst whatever its tag; its end does not
    // end the reward.
    if (isBalloonReward(typeOfReward_) || isBubbleReward(typeOfReward_)) {
        bubbles_->burstFinished(imageTag);
    } else if (isFirework(imageTag)) {
        // Must be tested before the monster cases: in reward 7 the rocket and the monster both
        // report here, and a rocket's burst would otherwise end the reward.
        fireworks_->animationFinished(imageTag);
    } else if (isMonsterClappingReward(typeOfReward_)) {
        platform::RunLoop::main().performAfterDelay(
            host_.rewardTarget(), [this] { host_.removeCompletedAnimation(); }, kClappingEndDelay);
    } else if (isMonsterJumpingReward(typeOfReward_)) {
        platform::RunLoop::main().performAfterDelay(
            host_.rewardTarget(), [this] { host_.removeCompletedAnimation(); }, kJumpingEndDelay);
        // Runs at once, so the rockets are already fading during the 0.6 s before the host clears
        // the reward.
        fireworks_->hideAll();
    }
}

}  // namespace jigsy
