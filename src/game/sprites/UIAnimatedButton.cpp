/*
 * Assembles nested views: an invisible background, the cycling pictures above it and, inside
 * those, a nearly transparent button. Each parent view holds its children, while the class itself
 * keeps only a weak reference to the button. The addTarget overloads go through that reference, so
 * they do nothing on an object built by the constructor alone.
 */
#include "game/sprites/UIAnimatedButton.h"

#include <utility>

namespace jigsy {

UIAnimatedButton::UIAnimatedButton(const platform::Rect& frame) : ImageView(frame) {}

std::shared_ptr<UIAnimatedButton> UIAnimatedButton::initWithAnimationImages(
    std::vector<platform::ImagePtr> images, platform::ImagePtr background,
    const platform::Rect& frame) {
    // The first picture is read twice below, so an empty list has to end here.
    if (images.empty()) return nullptr;

    auto animatedButton = std::make_shared<UIAnimatedButton>(frame);
    animatedButton->setUserInteractionEnabled(true);
    const platform::Rect bounds = animatedButton->bounds();

    auto backgroundView = std::make_shared<platform::ImageView>(std::move(background));
    backgroundView->setAlpha(0);
    backgroundView->setFrame(bounds);
    animatedButton->addSubview(backgroundView);

    auto animationView = std::make_shared<platform::ImageView>(images.front());
    animationView->setFrame(bounds);
    const platform::Point center = animationView->center();
    // In a button 100 points wide the centre moves from x 50 to 58.
    animationView->setCenter({center.x + kAnimationOffsetX, center.y});
    animationView->setUserInteractionEnabled(true);
    animatedButton->addSubview(animationView);
    animatedButton->bringSubviewToFront(animationView.get());

    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setImage(images.front(), platform::ControlState::Normal);
    button->setAlpha(kButtonAlpha);
    // Bounds, not frame: the button already moves with its parent, and the frame's origin would
    // shift it a second time.
    button->setFrame(animationView->bounds());
    animationView->addSubview(button);
    animationView->bringSubviewToFront(button.get());
    animatedButton->button_ = button;

    // The list is moved away last, after both reads of its first picture.
    animatedButton->animate(std::move(images), *animationView);
    return animatedButton;
}

void UIAnimatedButton::addTarget(platform::RunLoop::Target target, Action action) {
    if (auto button = button_.lock()) {
        button->addTarget(std::move(target), std::move(action),
                          platform::ControlEventTouchUpInside);
    }
}

void UIAnimatedButton::addTarget(Action action) {
    if (auto button = button_.lock()) {
        button->addTarget(std::move(action), platform::ControlEventTouchUpInside);
    }
}

void UIAnimatedButton::animate(std::vector<platform::ImagePtr> images,
                               platform::ImageView& imageView) {
    imageView.setAnimationImages(std::move(images));
    imageView.setAnimationDuration(kAnimationDuration);
    imageView.startAnimating();
}

}  // namespace jigsy
