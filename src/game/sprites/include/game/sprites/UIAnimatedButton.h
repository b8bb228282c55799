#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace jigsy {

// The splash screen's play button: a picture sequence cycling once a second, shifted 8
// points right of the button's centre, under a nearly transparent button that takes the
// taps. The background picture is present but never visible.
class UIAnimatedButton : public platform::ImageView {
public:
    using Action = std::function<void()>;

    explicit UIAnimatedButton(const platform::Rect& frame);

    // Null when the list of animation pictures is empty.
    static std::shared_ptr<UIAnimatedButton> initWithAnimationImages(
        std::vector<platform::ImagePtr> images, platform::ImagePtr background,
        const platform::Rect& frame);

    std::string className() const override { return "UIAnimatedButton"; }

    // The action fires when a tap ends inside the inner button. With a target, never once
    // the target has gone.
    void addTarget(platform::RunLoop::Target target, Action action);
    void addTarget(Action action);

    // Makes `imageView` cycle through `images`, one pass a second, without end.
    void animate(std::vector<platform::ImagePtr> images, platform::ImageView& imageView);

    // The nearly transparent button over the animation, held by the view hierarchy.
    std::shared_ptr<platform::Button> button() const { return button_.lock(); }

    // Alpha of the inner button: practically invisible, still above the hit-test limit.
    static constexpr float kButtonAlpha = 0.05f;
    // How far the animation sits right of the button's centre, in points.
    static constexpr float kAnimationOffsetX = 8;
    // Seconds for one pass through the animation pictures.
    static constexpr double kAnimationDuration = 1.0;

private:
    std::weak_ptr<platform::Button> button_;
};

using UIAnimatedButtonPtr = std::shared_ptr<UIAnimatedButton>;

}  // namespace jigsy
