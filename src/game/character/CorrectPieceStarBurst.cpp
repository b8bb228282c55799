/*
 * Shows a short burst of stars around a point, in one of several types that differ in layout,
 * colour and way of vanishing. The constructor makes the stars of every type once and adds them,
 * invisible, to the view; launching only resets and reuses them. A launch picks the current set of
 * stars, and each onTimer call then moves that set one step on. One set is current at a time, so a
 * new launch replaces a burst still running. The first star to reach its end condition ends the
 * burst for all.
 */
#include "game/character/CorrectPieceStarBurst.h"

#include <stdexcept>

#include "game/resources/SharedResources.h"
#include "game/shell/Utils.h"
#include "platform/core/Geometry.h"

namespace jigsy::character {

namespace {

// Star colour indices 0 to 11 name "star1.png" to "star12.png"; index 4 is the default.
constexpr int kDefaultStarColor = 4;

// Per tick: types 1 and 2 spin fast and shrink until a point wide; type 0 spins slower
// and fades out.
constexpr float kFadingSpin = -8.0f;
constexpr float kShrinkingSpin = -15.0f;
constexpr float kFadingShrink = 0.94f;
constexpr float kShrinkingShrink = 0.9f;
// Subtracted from an alpha that starts at 1: after 33 ticks about 0.01 is left, the 34th takes it
// to zero or below, and the next tick ends the burst.
constexpr float kFadingFade = 0.03f;
constexpr float kShrinkingFade = 0.01f;
constexpr float kSmallestStarWidth = 1.0f;

// Each row holds the size divisor, then the stars as an angle and an offset from the burst's
// centre. The row index is the burst type. Angles need not be sorted or unique: 170 appears twice
// in the last row, with different offsets.
const std::array<BurstShape, kStarBurstTypes>& shapes() {
    static const std::array<BurstShape, kStarBurstTypes> table{{
        {1.7f,
         {{0, {5, 0}},
          {40, {5, 0}},
          {80, {5, 0}},
          {160, {0, 40}},
          {180, {0, 40}},
          {200, {0, 40}},
          {240, {-20, 20}},
          {310, {-20, 20}},
          {320, {-20, 20}},
          {360, {-20, 20}}}},
        {1.6f,
         {{0, {15, 0}},
          {40, {10, -5}},
          {45, {5, -5}},
          {60, {10, -10}},
          {87, {5, -10}},
          {270, {0, 5}},
          {290, {3, 5}},
          {310, {-3, 5}},
          {300, {-3, 0}},
          {130, {-5, 0}},
          {150, {-5, -3}},
          {140, {-2, -5}},
          {145, {0, 0}},
          {180, {-15, 0}}}},
        {1.6f,
         {{0, {15, 0}},
          {40, {10, -5}},
          {45, {5, -5}},
          {50, {5, -5}},
          {87, {5, -10}},
          {170, {-5, -10}},
          {190, {-5, -10}},
          {270, {-5, 10}},
          {210, {-10, 5}},
          {225, {-10, 5}},
          {170, {-15, 0}}}},
    }};
    return table;
}

// Lets correcPieceStars return a reference even before the first launch, when no set is current;
// being static, the empty list outlives the call.
const std::vector<SpriteImageViewPtr>& noStars() {
    static const std::vector<SpriteImageViewPtr> none;
    return none;
}

}  // namespace

const BurstShape& burstShape(int type) {
    if (type < 0 || type >= kStarBurstTypes)
        throw std::out_of_range("no burst type " + std::to_string(type));
    return shapes()[static_cast<std::size_t>(type)];
}

// Gives one colour index per burst type, in type order. Indices count from 0 but file names from
// 1, so puzzle 1 with {6, 4, 7} uses "star7.png", "star5.png" and "star8.png". Any number without
// a case gets the default colours.
std::array<int, kStarBurstTypes> burstColours(int puzzle) {
    switch (puzzle) {
        case 1:
            return {6, 4, 7};
        case 3:
            return {7, 5, 8};
        case 4:
            return {4, 9, 11};
        case 5:
            return {11, 2, 7};
        case 6:
            return {3, 3, 3};
        case 7:
            return {7, 4, 5};
        case 8:
        case 11:
            return {5, 6, 7};
        case 10:
            return {5, 8, 7};
        case 12:
            return {4, 11, 7};
        case 14:
            return {5, 9, 7};
        case 15:
            return {9, 7, 2};
        default:
            return {4, 6, 7};  // 2, 9 and 13
    }
}

CorrectPieceStarBurst::CorrectPieceStarBurst(platform::View& view, int puzzle,
                                             float deviceScaleFactor, float speed,
                                             std::weak_ptr<SpriteImageViewDelegate> delegate)
    : view_(view),
      deviceScaleFactor_(deviceScaleFactor),
      speed_(speed),
      delegate_(std::move(delegate)) {
    const std::array<int, kStarBurstTypes> colours = burstColours(puzzle);
    for (int type = 0; type < kStarBurstTypes; ++type) {
        // The image is loaded once per type and shared by all stars of that type.
        const platform::ImagePtr image = imageFromColor(colours[static_cast<std::size_t>(type)]);
        const BurstShape& shape = burstShape(type);
        std::vector<SpriteImageViewPtr>& stars = allCorrectPieceAnimations_[type];
        for (const BurstStar& star : shape.stars)
            stars.push_back(initACorrectPieceStar(image, star, shape.sizeDivisor, type));
    }
}

platform::ImagePtr CorrectPieceStarBurst::imageFromColor(int color) {
    // An index outside the range falls back to the default instead of failing: -1 becomes 4, which
    // loads "star5.png".
    if (color < 0 || color >= res::kStarColours) color = kDefaultStarColor;
    return Utils::load(res::starImage(color + 1));
}

SpriteImageViewPtr CorrectPieceStarBurst::initACorrectPieceStar(const platform::ImagePtr& image,
                                                                const BurstStar& star,
                                                                float sizeDivisor, int type) {
    auto sprite = std::make_shared<SpriteImageView>(image);
    // Both divisors apply: with a size divisor of 1.6 and a device scale factor of 2, an image 64
    // pixels wide is shown 20 points wide. Without an image the star gets zero size.
    const float divisor = sizeDivisor * deviceScaleFactor_;
    const platform::Size size = image
                                    ? platform::Size{static_cast<float>(image->width()) / divisor,
                                                     static_cast<float>(image->height()) / divisor}
                                    : platform::Size{0, 0};
    setStarDefaultValues(*sprite, star.angle, {{0, 0}, size});
    // Remembers the unscaled frame, which resetCorrectPieceAnimation needs to undo the shrinking;
    // it must therefore be read after the default values have set the frame.
    sprite->setStartingRect(sprite->frame());
    sprite->setDelegate(delegate_);
    // What is stored here is an offset, not a position: startCorrectPieceAnimation adds the
    // burst's centre to it.
    sprite->setStartPositionCenter(star.offset);
    // The state carries the burst type, by which the timer step later chooses between fading and
    // shrinking.
    sprite->setState(type);
    view_.addSubview(sprite);
    return sprite;
}

void CorrectPieceStarBurst::setStarDefaultValues(SpriteImageView& star, float angle,
                                                 const platform::Rect& rect) const {
    star.initSprite();
    star.setFrame(rect);
    star.setShouldAnimate(false);
    star.setAlpha(0);
    star.setSpeed(speed_);
    star.setAngle(angle);
}

const std::vector<SpriteImageViewPtr>& CorrectPieceStarBurst::correcPieceStars() const {
    return correcPieceStars_ ? *correcPieceStars_ : noStars();
}

// The reset must come before the start, because it works on the set of the previous launch. Once
// the start has switched to another set, stars of a burst cut short would stay visible and keep no
// one to hide them.
void CorrectPieceStarBurst::launch(platform::Point center, int type) {
    inCorrectPieceAnimation_ = true;
    resetCorrectPieceAnimation();
    startCorrectPieceAnimation(center, type);
}

void CorrectPieceStarBurst::resetCorrectPieceAnimation() {
    for (const SpriteImageViewPtr& star : correcPieceStars()) {
        // The transform goes back to identity first, so that the starting rectangle is applied to
        // a star that is neither scaled nor rotated.
        star->setTransform(platform::AffineTransform::identity());
        setStarDefaultValues(*star, star->angle(), star->startingRect());
    }
}

void CorrectPieceStarBurst::startCorrectPieceAnimation(platform::Point center, int type) {
    const auto stars = allCorrectPieceAnimations_.find(type);
    if (stars == allCorrectPieceAnimations_.end()) return;
    // Points into the map, which is filled only in the constructor, so the pointer stays valid
    // from one launch to the next.
    correcPieceStars_ = &stars->second;
    for (const SpriteImageViewPtr& star : stars->second) {
        star->setShouldAnimate(true);
        star->setAlpha(1);
        const platform::Point offset = star->startPositionCenter();
        // With the centre at (100, 200), a star with offset (0, 40) starts at (100, 240).
        star->setCenter({center.x + offset.x, center.y + offset.y});
        view_.bringSubviewToFront(star.get());
    }
}

void CorrectPieceStarBurst::onTimer() {
    if (!inCorrectPieceAnimation_) return;
    // When one star ends the burst, shouldAnimate is cleared on the whole set, so the rest of this
    // loop skips the remaining stars.
    for (const SpriteImageViewPtr& star : correcPieceStars())
        if (star->shouldAnimate()) doCorrectPieceStarAnimationOnTimer(*star);
}

void CorrectPieceStarBurst::doCorrectPieceStarAnimationOnTimer(SpriteImageView& star) {
    if (star.state() == 0) {
        star.setRotation(star.rotation() + kFadingSpin);
        if (star.alpha() <= 0) {
            starAnimationEnded();
            return;
        }
        star.setAlpha(star.alpha() - kFadingFade);
        star.setScaleX(star.scaleX() * kFadingShrink);
        star.setScaleY(star.scaleY() * kFadingShrink);
    } else {
        star.setRotation(star.rotation() + kShrinkingSpin);
        // The width shrinks by a tenth per tick: leaving rotation aside, a star 20 points wide
        // passes one point after 29 ticks. Its alpha is then still about 0.7, so for these types
        // it is the width that ends the burst.
        if (star.frame().size.width <= kSmallestStarWidth) {
            starAnimationEnded();
            return;
        }
        star.setScaleX(star.scaleX() * kShrinkingShrink);
        star.setScaleY(star.scaleY() * kShrinkingShrink);
        star.setAlpha(star.alpha() - kShrinkingFade);
    }
    // Scale and rotation set above are handed to the view here; a tick that ends the burst returns
    // earlier, without this update.
    star.updateViewDoTransform(true, false);
}

// Hides the stars but leaves them in the view and keeps the set current, so that the next launch
// can reset them.
void CorrectPieceStarBurst::starAnimationEnded() {
    for (const SpriteImageViewPtr& star : correcPieceStars()) {
        star->setShouldAnimate(false);
        star->setAlpha(0);
    }
    inCorrectPieceAnimation_ = false;
}

}  // namespace jigsy::character
