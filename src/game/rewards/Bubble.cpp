/*
 * A touchable sprite whose kind decides how far down from its top edge a touch counts.
 */
#include "game/rewards/Bubble.h"

#include "game/rewards/BubbleKinds.h"

namespace jigsy {

Bubble::Bubble(platform::ImagePtr image, platform::ImagePtr highlightedImage)
    : SpriteImageView(std::move(image)) {
    setHighlightedImage(std::move(highlightedImage));
}

bool Bubble::isNormalBalloon() const {
    return rewards::isNormalBalloon(typeOfBubble_);
}

bool Bubble::pointInside(platform::Point point) const {
    if (!SpriteImageView::pointInside(point)) return false;
    const platform::Rect own = bounds();
    // A sprite 100 high of kind 4 takes touches down to 80 and lets those below pass.
    const double limit = own.size.height * rewards::hitHeightShare(typeOfBubble_);
    return point.y - own.origin.y <= limit;
}

}  // namespace jigsy
