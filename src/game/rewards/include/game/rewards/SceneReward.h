#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/rewards/RewardBubbles.h"
#include "game/rewards/RewardChoice.h"
#include "game/rewards/RewardFireworks.h"
#include "game/rewards/RewardHost.h"
#include "game/rewards/RewardMonster.h"
#include "game/sprites/SpriteImageView.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ImageView.h"

namespace jigsy {

// The reward that follows a solved scene, owned by the scene board: prepared while the
// scene loads, started when the last piece's sound has ended. It darkens the scene, plays
// the reward's music, runs its balloons, bubbles or monster on one 1/30 s clock, routes
// the sprites' touches and events, and hands back to the board when it is over.
class SceneReward : public SpriteImageViewDelegate,
                    public std::enable_shared_from_this<SceneReward> {
public:
    // The clock's interval: every reward sprite moves on this one timer.
    static constexpr double kTickInterval = 1.0 / 30.0;

    static std::shared_ptr<SceneReward> create(RewardHost& host);
    ~SceneReward() override;
    SceneReward(const SceneReward&) = delete;
    SceneReward& operator=(const SceneReward&) = delete;

    // Builds everything reward `typeOfReward` shows, before the child plays; nothing goes
    // into the view yet. A reward number above 9 prepares nothing.
    void initSelectedReward(int typeOfReward);
    // The last piece's sound has ended: cheer, shade after 0.4 s, animation after the
    // reward's start delay.
    void startSelectedReward();
    void initAndStartRewardShadeView();
    void startSelectedRewardAnimation();
    // The reward's music through the board's request player.
    void playRewardSound(float volume);

    // One tick of the reward clock.
    void onTimer();
    // Leaving the board stops the clock.
    void invalidateTimer();
    // Leaving the board: every sprite's picture lists are let go.
    void releaseFrames();

    // --- Sprite events ---
    void getImageTag(int imageTag) override;
    void willUpdateSprite(int imageTag) override;
    void animationFinished(int imageTag) override;

    // --- State ---
    int typeOfReward() const { return typeOfReward_; }
    const std::string& successSound() const { return successSound_; }
    float rewardShadeInDuration() const { return rewardShadeInDuration_; }
    float rewardShadeInAlpha() const { return rewardShadeInAlpha_; }
    bool rewardUseShadow() const { return rewardUseShadow_; }
    bool isClockRunning() const { return timer_ && timer_->isValid(); }
    const std::shared_ptr<platform::ImageView>& rewardShadeView() const { return rewardShadeView_; }
    const std::shared_ptr<SpriteImageView>& rewardMainCharacter() const {
        return monster_->rewardMainCharacter();
    }
    const std::shared_ptr<SpriteImageView>& rewardBackgroundBlink() const {
        return monster_->rewardBackgroundBlink();
    }
    const std::shared_ptr<SpriteImageView>& rewardBackgroundCircle() const {
        return monster_->rewardBackgroundCircle();
    }
    RewardBubbles& balloonsAndBubbles() { return *bubbles_; }
    RewardFireworks& fireworks() { return *fireworks_; }
    RewardMonster& monster() { return *monster_; }

private:
    explicit SceneReward(RewardHost& host);
    void after(double seconds, void (SceneReward::*step)());

    RewardHost& host_;
    rewards::RewardScreen screen_;
    std::unique_ptr<RewardBubbles> bubbles_;
    std::unique_ptr<RewardFireworks> fireworks_;
    std::unique_ptr<RewardMonster> monster_;

    std::string successSound_;
    float successVolume_ = 1.0f;
    int typeOfReward_ = -1;
    std::shared_ptr<platform::ImageView> rewardShadeView_;
    float rewardShadeInDuration_ = 1.0f;
    float rewardShadeInAlpha_ = 0.65f;
    // Balloons always use their shadowed pictures; there is one picture set.
    bool rewardUseShadow_ = false;
    std::shared_ptr<platform::Timer> timer_;
};

}  // namespace jigsy
