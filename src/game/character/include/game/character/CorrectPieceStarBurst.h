#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "game/sprites/SpriteImageView.h"
#include "platform/core/Geometry.h"
#include "platform/media/Image.h"
#include "platform/ui/View.h"

namespace jigsy::character {

// The three burst shapes a placed piece can ask for.
inline constexpr int kStarBurstTypes = 3;

// One star of a burst shape: its flight direction and where it starts, relative to the
// centre of the placed piece.
struct BurstStar {
    float angle;
    platform::Point offset;
};

struct BurstShape {
    float sizeDivisor;  // besides the device scale factor
    std::vector<BurstStar> stars;
};

// The shape of burst type 0, 1 or 2.
const BurstShape& burstShape(int type);
// The colour indices a puzzle gives its stars of type 0, 1 and 2.
std::array<int, kStarBurstTypes> burstColours(int puzzle);

// The coloured stars that spring from a piece as it snaps into place, spin, shrink, fade
// and vanish. Every star of the three shapes is made once, hidden in the board's view, and
// reused by every burst, so a burst allocates nothing. A new burst cuts the running one off.
class CorrectPieceStarBurst {
public:
    // Adds the hidden stars to `view`; `speed` is the flight speed in points per tick.
    CorrectPieceStarBurst(platform::View& view, int puzzle, float deviceScaleFactor, float speed,
                          std::weak_ptr<SpriteImageViewDelegate> delegate);

    // Star picture by colour index.
    static platform::ImagePtr imageFromColor(int color);

    // Sets the burst running, cuts the previous burst off and launches the stars of `type`
    // from `center`, as a snap does.
    void launch(platform::Point center, int type);
    // Returns the stars of the last burst to rest: hidden, untransformed, at their start.
    void resetCorrectPieceAnimation();
    void startCorrectPieceAnimation(platform::Point center, int type);
    // One tick of every flying star of the running burst.
    void onTimer();
    void doCorrectPieceStarAnimationOnTimer(SpriteImageView& star);
    void starAnimationEnded();

    bool inCorrectPieceAnimation() const { return inCorrectPieceAnimation_; }
    // The stars of the last burst, empty before the first.
    const std::vector<SpriteImageViewPtr>& correcPieceStars() const;
    const std::map<int, std::vector<SpriteImageViewPtr>>& allCorrectPieceAnimations() const {
        return allCorrectPieceAnimations_;
    }

private:
    SpriteImageViewPtr initACorrectPieceStar(const platform::ImagePtr& image, const BurstStar& star,
                                             float sizeDivisor, int type);
    void setStarDefaultValues(SpriteImageView& star, float angle, const platform::Rect& rect) const;

    platform::View& view_;
    float deviceScaleFactor_;
    float speed_;
    std::weak_ptr<SpriteImageViewDelegate> delegate_;
    std::map<int, std::vector<SpriteImageViewPtr>> allCorrectPieceAnimations_;
    const std::vector<SpriteImageViewPtr>* correcPieceStars_ = nullptr;
    bool inCorrectPieceAnimation_ = false;
};

}  // namespace jigsy::character
