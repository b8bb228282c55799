/*
 * Sets the platform scroll view's deceleration factor at construction, the same on both axes, and
 * leaves all other scrolling behaviour alone.
 */
#include "game/sprites/CustomScrollView.h"

namespace jigsy {

CustomScrollView::CustomScrollView(const platform::Rect& frame) : ScrollView(frame) {
    setDecelerationFactor({kDecelerationFactor, kDecelerationFactor});
}

std::shared_ptr<CustomScrollView> CustomScrollView::initWithFrame(const platform::Rect& frame) {
    return std::make_shared<CustomScrollView>(frame);
}

}  // namespace jigsy
