#pragma once

#include <memory>
#include <vector>

#include "game/rewards/Firework.h"
#include "game/rewards/RewardChoice.h"
#include "game/rewards/RewardHost.h"
#include "game/sprites/SpriteImageView.h"

namespace jigsy {

// How a rocket flies on one screen: points per tick and heading from each bottom corner.
struct FireworkFlight {
    float speed;
    float angleFromLeft;
    float angleFromRight;
};
FireworkFlight fireworkFlight(rewards::RewardScreen screen);

// The firework of the jumping-monster reward: one rocket that shoots up from a bottom
// corner, bursts, and is launched again from the other corner, four flights in all.
class RewardFireworks {
public:
    // Relaunches after the first flight.
    static constexpr int kRelaunches = 3;
    // The sequence position of the first burst picture, and its slower pace.
    static constexpr int kBurstPosition = 7;
    static constexpr int kBurstInterval = 14;

    RewardFireworks(RewardHost& host, std::weak_ptr<SpriteImageViewDelegate> spriteDelegate);

    // A rocket of colour 0 to 3 in the bottom-left (orientation 0) or bottom-right corner;
    // a rocket built for reuse remembers its corner so it can be launched again. The
    // rewards draw no glow (`shine` 0).
    FireworkPtr initAFireworkWithColor(int colour, int orientation, int tag, int shine,
                                       bool reuseFirework);
    // The one reused rocket of the jumping-monster reward.
    void initRewardFireworksAnimationReuseRocket();

    // Launches every rocket, one a second, behind `inFrontOf` (the monster).
    void startRewardBackgroundFireworksAnimation(std::weak_ptr<platform::View> inFrontOf);
    void startAFirework(const FireworkPtr& firework);
    // One tick of every rocket in flight.
    void doFireworksOnTimer();
    void doRewardBackgroundFireworksAnimationOnTimer(Firework& firework);

    // The rocket is about to show its next picture: at the burst it stops and slows down.
    void willUpdateSprite(int tag);
    // The burst has played: the rocket goes and, while relaunches are left, flies again
    // from the other corner.
    void animationFinished(int tag);
    // The reward is over: the rockets fade out at once (one in flight carries on unseen).
    void hideAll();
    void releaseFrames();

    const std::vector<FireworkPtr>& fireworks() const { return fireworks_; }
    int fireworkReuseRocketCounter() const { return fireworkReuseRocketCounter_; }

private:
    Firework* fireworkWithTag(int tag) const;
    void placeInCorner(Firework& firework, bool fromLeft) const;

    RewardHost& host_;
    std::weak_ptr<SpriteImageViewDelegate> spriteDelegate_;
    FireworkFlight flight_;
    std::vector<FireworkPtr> fireworks_;
    int fireworkReuseRocketCounter_ = 0;
    std::weak_ptr<platform::View> inFrontOf_;
};

}  // namespace jigsy
