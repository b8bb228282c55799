#include "game/sprites/SpriteImageView.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "platform/core/Log.h"

namespace jigsy {

namespace {

double radiansFromDegrees(float degrees) {
    return static_cast<double>(degrees) / 180.0 * std::numbers::pi;
}

// Whether the tick counter is on the interval (signed remainder). An interval of 0 never
// is: it would divide by zero, so such a sprite simply does not step its picture.
bool isOnInterval(int counter, int interval) {
    if (interval == 0) return false;
    if (interval == -1) return true;  // counter % -1 overflows for the lowest counter
    return counter % interval == 0;
}

}  // namespace

SpriteImageView::SpriteImageView() = default;

SpriteImageView::SpriteImageView(const platform::Rect& frame) : ImageView(frame) {}

SpriteImageView::SpriteImageView(platform::ImagePtr image) : ImageView(std::move(image)) {}

SpriteImageView::~SpriteImageView() {
    platform::Log::format("DEALLOC SPRITE IMAGE VIEW CALLED tag = %d", tag());
}

void SpriteImageView::describe(platform::PropertyList& out) const {
    ImageView::describe(out);
    out.emplace_back("shouldAnimate", shouldAnimate_);
    out.emplace_back("imageTag", static_cast<int64_t>(imageTag_));
}

void SpriteImageView::initSprite() {
    currentSpriteIdx_ = 0;
    frameCounter_ = 0;
    speed_ = 1.0f;
    setAngle(0);
    rotation_ = 0;
    scaleX_ = 1.0f;
    scaleY_ = 1.0f;
    shouldAnimate_ = false;
    doAnimationOnlyOnce_ = false;
    spriteInterval_ = 1;
}

void SpriteImageView::updateViewDoTransform(bool doTransform, bool doSprite) {
    // A delegate told during the frame step may drop the last other reference to us.
    const auto keepAlive = weak_from_this().lock();
    didUpdateSprite_ = false;
    if (!animationArray_.empty() && doSprite && isOnInterval(frameCounter_, spriteInterval_)) {
        updateSprite();
        didUpdateSprite_ = true;
    }
    updateView(doTransform);
    // Wraps instead of overflowing after years of ticks.
    frameCounter_ = static_cast<int>(static_cast<unsigned>(frameCounter_) + 1u);
}

void SpriteImageView::updateView(bool doTransform) {
    if (doTransform) {
        // Rotation is absolute: the transform is rebuilt from the identity every time.
        setTransform(platform::AffineTransform::identity());
        const auto scaled = platform::AffineTransform::makeScale(scaleX_, scaleY_);
        setTransform(scaled);
        setTransform(platform::rotate(scaled, static_cast<float>(radiansFromDegrees(rotation_))));
    }
    // Screen y grows downward, so a positive vertical speed moves the view up.
    const platform::Point center = this->center();
    setCenter({center.x + speedX(), center.y - speedY()});
}

void SpriteImageView::updateSprite() {
    const auto keepAlive = weak_from_this().lock();
    if (auto delegate = this->delegate()) delegate->willUpdateSprite(imageTag_);

    // The delegate may have changed the list or the index: read them only now.
    if (animationArray_.empty()) return;
    const std::size_t count = animationArray_.size();
    // The index is compared and advanced as an unsigned number. One that lies outside the
    // list (an owner swapped in a shorter one) wraps around instead of reading past it.
    std::size_t index = static_cast<std::size_t>(currentSpriteIdx_);
    if (index >= count) {
        index %= count;
        currentSpriteIdx_ = static_cast<int>(index);
    }
    setImage(animationArray_[index]);

    if (doAnimationOnlyOnce_ && index >= count - 1) {
        // The last picture stays on screen.
        shouldAnimate_ = false;
        currentSpriteIdx_ = 0;
        frameCounter_ = 0;
        if (auto delegate = this->delegate()) delegate->animationFinished(imageTag_);
        return;
    }
    currentSpriteIdx_ = static_cast<int>((index + 1) % count);
}

void SpriteImageView::setImageTag(int imageTag) {
    imageTag_ = imageTag;
    setTag(imageTag);
}

void SpriteImageView::setDelegate(std::weak_ptr<SpriteImageViewDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void SpriteImageView::setAnimationArray(const std::vector<platform::ImagePtr>& pictures) {
    animationArray_ = pictures;
}

void SpriteImageView::setAnimationArray(std::vector<platform::ImagePtr>&& pictures) {
    animationArray_ = std::move(pictures);
}

void SpriteImageView::setAngle(float degrees) {
    angle_ = degrees;
    const double radians = radiansFromDegrees(degrees);
    cosTheta_ = static_cast<float>(std::cos(radians));
    sinTheta_ = static_cast<float>(std::sin(radians));
}

void SpriteImageView::touchesBegan(const platform::TouchSet& touches,
                                   const platform::TouchEvent& event) {
    const auto keepAlive = weak_from_this().lock();
    ImageView::touchesBegan(touches, event);
    if (auto delegate = this->delegate()) delegate->getImageTag(imageTag_);
}

}  // namespace jigsy
