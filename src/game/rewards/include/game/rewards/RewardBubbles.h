#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/rewards/Bubble.h"
#include "game/rewards/RewardChoice.h"
#include "game/rewards/RewardHost.h"
#include "game/sprites/SpriteImageView.h"
#include "platform/core/Geometry.h"
#include "platform/media/Image.h"

namespace jigsy {

// The balloons and bubbles of rewards 0 to 6: the crowd built at scene load, its rise on
// the reward clock, popping by touch with bursts, falling figures and their voices, and
// the hand-back of the piece sounds once nothing is left in the air.
class RewardBubbles {
public:
    RewardBubbles(RewardHost& host, std::weak_ptr<SpriteImageViewDelegate> spriteDelegate);

    // Builds the crowd of `reward` for this device into bubbles(), nothing in the view yet.
    void initRewardLayout(int reward);
    // One sprite of kind `kind` (BubbleKinds.h), its frame the picture size / `sizeDivider`,
    // with the burst pictures of `splashType`; it rises straight up at `speed`.
    BubblePtr createBubbleOrBalloon(int kind, float sizeDivider, int splashType, int wind,
                                    float windAngle, float speed, platform::Point startCenter);
    // The three burst pictures of a burst type; empty for an unknown type.
    static std::vector<platform::ImagePtr> createBubbleSplashImages(int splashType);

    // The reward's animation starts: every sprite rises, drawn in list order, and the
    // reward ends after its running time.
    void startRewardBubblesOrBalloons();
    void doCommonRewardBubbleStuff(double seconds);

    // One tick of the reward clock for every balloon, or for every bubble.
    void doBalloonsOnTimer();
    void doBubblesOnTimer();
    void smashViewOnTimer(Bubble& bubble);

    // A touch on the sprite with `tag`.
    void smashBalloon(int tag);
    void smashBubble(int tag);
    // A burst has played: it disappears.
    void burstFinished(int tag);

    // The voice of the figure falling out of a popped balloon, if its kind has one.
    void playFallingRewardSound(const Bubble& balloon);
    void playFallingSound(const std::string& name, float volume, double delay);

    // Leaving the board: every picture list is let go.
    void releaseFrames();

    const std::vector<BubblePtr>& bubbles() const { return bubbles_; }
    Bubble* bubbleWithTag(int tag) const;
    int balloonOrBubbleTag() const { return balloonOrBubbleTag_; }
    int soundCounter() const { return soundCounter_; }

private:
    // Whether the sprite still counts as in the air after this tick (the shared end of
    // both clocks), and the hand-back once none does.
    static bool isStillInTheAir(const Bubble& sprite);
    void enablePiecesSoundsWhenNoneInTheAir(bool anyInTheAir);
    // The sway: turns the sprite the other way when its wind says so; true when the
    // wind counter has just come round.
    static bool sway(Bubble& sprite);
    void showBurst(Bubble& sprite, float raisedBy);
    bool onTablet() const { return screen_ == rewards::RewardScreen::Tablet; }

    RewardHost& host_;
    std::weak_ptr<SpriteImageViewDelegate> spriteDelegate_;
    rewards::RewardScreen screen_;
    int reward_ = -1;
    std::vector<BubblePtr> bubbles_;
    int balloonOrBubbleTag_ = 100;
    int soundCounter_ = 0;
};

}  // namespace jigsy
