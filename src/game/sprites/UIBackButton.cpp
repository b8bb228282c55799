/*
 * Builds a plate with a button picture over it and runs one action from two touch paths. The inner
 * button gets its own target and action, while touchesBegan runs the copies stored here. Each
 * addTarget call sets both, so the two paths stay in step. The button is held weakly, since the
 * view hierarchy owns it.
 */
#include "game/sprites/UIBackButton.h"

#include <cmath>
#include <utility>

#include "platform/ui/ImageView.h"

namespace jigsy {

UIBackButton::UIBackButton(const platform::Rect& frame) : SpriteImageView(frame) {}

std::shared_ptr<UIBackButton> UIBackButton::initWithBackground(platform::ImagePtr background,
                                                               platform::ImagePtr buttonImage,
                                                               const platform::Rect& frame,
                                                               float totScaleFactor) {
    // The negated test also rejects NaN, which compares false with everything; infinity passes it
    // and needs the second check.
    if (!(totScaleFactor > 0) || !std::isfinite(totScaleFactor)) return nullptr;

    auto backButton = std::make_shared<UIBackButton>(frame);
    backButton->setUserInteractionEnabled(true);

    const platform::Rect bounds = backButton->bounds();
    const float w = frame.size.width;
    const float h = frame.size.height;
    auto plate = std::make_shared<platform::ImageView>(std::move(background));
    plate->setAlpha(1.0f);
    // A 100 x 50 frame gives a plate at (2, 8) that is 80 x 40.
    plate->setFrame({bounds.origin.x + 2, bounds.origin.y + 0.2f * h - 2, 0.8f * w, 0.8f * h});
    plate->setUserInteractionEnabled(true);
    backButton->addSubview(plate);

    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    // The size is read before the next line moves the picture away.
    const platform::Size pictureSize = buttonImage ? buttonImage->size() : platform::Size{};
    button->setImage(std::move(buttonImage), platform::ControlState::Normal);
    button->setAlpha(1.0f);
    button->setFrame(
        {0, 0, pictureSize.width / totScaleFactor, pictureSize.height / totScaleFactor});
    backButton->addSubview(button);
    // Plate and button share a parent, so their centres use the same coordinates.
    button->setCenter(plate->center());
    backButton->button_ = button;
    return backButton;
}

void UIBackButton::addTarget(platform::RunLoop::Target target, Action action) {
    // Copied, because the originals are moved into the inner button below.
    targetWhenButtonPressed_ = target;
    hasTarget_ = true;
    actionWhenButtonPressed_ = action;
    if (auto button = button_.lock()) {
        button->addTarget(std::move(target), std::move(action),
                          platform::ControlEventTouchUpInside);
    }
}

void UIBackButton::addTarget(Action action) {
    targetWhenButtonPressed_.reset();
    // An expired target and an absent one both lock to null; this flag tells them apart, so an
    // action without a target still runs.
    hasTarget_ = false;
    actionWhenButtonPressed_ = action;
    if (auto button = button_.lock()) {
        button->addTarget(std::move(action), platform::ControlEventTouchUpInside);
    }
}

void UIBackButton::touchesBegan(const platform::TouchSet& touches,
                                const platform::TouchEvent& event) {
    // The delegate or the action may release the last other reference to this view.
    const auto keepAlive = weak_from_this().lock();
    SpriteImageView::touchesBegan(touches, event);
    performActionWhenButtonPressed();
}

void UIBackButton::performActionWhenButtonPressed() {
    if (!actionWhenButtonPressed_) return;
    // Holding the target keeps it alive while its action runs.
    std::shared_ptr<const void> target;
    if (hasTarget_ && !(target = targetWhenButtonPressed_.lock())) return;
    // A copy, so an action that rewires the button does not destroy itself mid-call.
    const Action action = actionWhenButtonPressed_;
    action();
}

}  // namespace jigsy
