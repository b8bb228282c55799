#pragma once

#include <memory>

#include "game/sprites/SpriteImageView.h"
#include "platform/ui/View.h"

namespace jigsy {

// The monster rewards' sprites: the jumping or clapping monster that plays its sequence
// once in the middle of the screen, and for the clapping one a circle of stars and large
// blinking stars behind it.
class RewardMonster {
public:
    explicit RewardMonster(std::weak_ptr<SpriteImageViewDelegate> spriteDelegate);

    // --- Built at scene load, out of the view and invisible ---
    void initRewardMonsterJumping();
    void initRewardMonsterClappingHeavvySound();
    // The heavy one's first fifteen pictures, a little slower.
    void initRewardMonsterClappingNormalSound();
    void initLargeBlink();
    void initRewardBackgroundCircle();

    // --- Brought in at the animation start, in the order circle, stars, monster ---
    void startRewardBackgroundCircle(platform::View& into, double fadeIn);
    void startRewardBackgroundBlinkAnimation(platform::View& into, double fadeIn);
    // Brings in whichever monster was built.
    void startRewardMonsterClapping(platform::View& into);

    // --- Ticks ---
    void doRewardBlinkOnTimer();
    // The monster's tick, while it animates.
    void doRewardAnimationOnTimer();

    void releaseFrames();

    const std::shared_ptr<SpriteImageView>& rewardMainCharacter() const {
        return rewardMainCharacter_;
    }
    const std::shared_ptr<SpriteImageView>& rewardBackgroundBlink() const {
        return rewardBackgroundBlink_;
    }
    const std::shared_ptr<SpriteImageView>& rewardBackgroundCircle() const {
        return rewardBackgroundCircle_;
    }

private:
    std::weak_ptr<SpriteImageViewDelegate> spriteDelegate_;
    std::shared_ptr<SpriteImageView> rewardMainCharacter_;
    std::shared_ptr<SpriteImageView> rewardBackgroundBlink_;
    std::shared_ptr<SpriteImageView> rewardBackgroundCircle_;
};

}  // namespace jigsy
