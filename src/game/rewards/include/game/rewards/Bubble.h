#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/sprites/SpriteImageView.h"

namespace jigsy {

// A balloon or bubble of a reward: a sprite that rises and sways in a wind of its own and
// carries the burst it shows when popped.
class Bubble : public SpriteImageView {
public:
    // Motion states.
    static constexpr int kStateNew = 20;        // not yet swaying
    static constexpr int kStateSwayLeft = 21;   // leaning up-left
    static constexpr int kStateSwayRight = 22;  // leaning up-right
    static constexpr int kStateFalling = 23;    // popped balloon, its figure falling
    static constexpr int kStateSpinRight = 33;  // popped figure bubble, spinning down right
    static constexpr int kStateSpinLeft = 34;   // popped figure bubble, spinning down left

    Bubble(platform::ImagePtr image, platform::ImagePtr highlightedImage);
    std::string className() const override { return "Bubble"; }

    // The burst shown when popped; it carries the same tag.
    const std::shared_ptr<SpriteImageView>& smashView() const { return smashView_; }
    void setSmashView(std::shared_ptr<SpriteImageView> view) { smashView_ = std::move(view); }
    int windCoeff() const { return windCoeff_; }
    void setWindCoeff(int ticks) { windCoeff_ = ticks; }
    int typeOfBubble() const { return typeOfBubble_; }
    void setTypeOfBubble(int kind) { typeOfBubble_ = kind; }
    float windAngle() const { return windAngle_; }
    void setWindAngle(float degrees) { windAngle_ = degrees; }
    // The figure's fall once the balloon is popped; empty for kinds without a figure.
    const std::vector<platform::ImagePtr>& fallingDownArray() const { return fallingDownArray_; }
    void setFallingDownArray(std::vector<platform::ImagePtr> pictures) {
        fallingDownArray_ = std::move(pictures);
    }

    bool isNormalBalloon() const;
    // Only the upper part of a balloon takes touches: not its string nor its lower part.
    bool pointInside(platform::Point point) const override;

private:
    std::shared_ptr<SpriteImageView> smashView_;
    int windCoeff_ = 0;
    int typeOfBubble_ = 0;
    float windAngle_ = 0;
    std::vector<platform::ImagePtr> fallingDownArray_;
};

using BubblePtr = std::shared_ptr<Bubble>;

}  // namespace jigsy
