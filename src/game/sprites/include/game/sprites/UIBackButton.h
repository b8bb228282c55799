#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/sprites/SpriteImageView.h"
#include "platform/core/Geometry.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"

namespace jigsy {

// The back button of the puzzle screens: a background plate with the tappable button
// picture centred on it. A tap on the button picture fires when it is released inside;
// a touch anywhere else on the back button (the plate included) fires at once, on
// touch-down, so a small child who misses the picture still gets out.
class UIBackButton : public SpriteImageView {
public:
    using Action = std::function<void()>;

    explicit UIBackButton(const platform::Rect& frame);

    // The plate fills (2, 0.2h - 2, 0.8w, 0.8h) of the frame (x, y, w, h); the button picture
    // is sized by its pixel size / totScaleFactor and centred on the plate. Null when the
    // divisor is not a positive number.
    static std::shared_ptr<UIBackButton> initWithBackground(platform::ImagePtr background,
                                                            platform::ImagePtr buttonImage,
                                                            const platform::Rect& frame,
                                                            float totScaleFactor);

    std::string className() const override { return "UIBackButton"; }

    // Wires the action to both touch paths. With a target, the action never runs once the
    // target has gone.
    void addTarget(platform::RunLoop::Target target, Action action);
    void addTarget(Action action);

    const Action& actionWhenButtonPressed() const { return actionWhenButtonPressed_; }
    const platform::RunLoop::Target& targetWhenButtonPressed() const {
        return targetWhenButtonPressed_;
    }
    // The visible, tappable button picture, held by the view hierarchy.
    std::shared_ptr<platform::Button> button() const { return button_.lock(); }

    // Touches that begin outside the button picture: the sprite's touch path, then the
    // action.
    void touchesBegan(const platform::TouchSet& touches,
                      const platform::TouchEvent& event) override;

private:
    void performActionWhenButtonPressed();

    std::weak_ptr<platform::Button> button_;
    Action actionWhenButtonPressed_;
    platform::RunLoop::Target targetWhenButtonPressed_;
    bool hasTarget_ = false;
};

using UIBackButtonPtr = std::shared_ptr<UIBackButton>;

}  // namespace jigsy
