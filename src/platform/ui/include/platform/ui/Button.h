#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace platform {

// Control events with the phone platform's values; combine them with |.
enum ControlEvent : uint32_t {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventAllTouchEvents = 0x0FFFu,
};

enum class ControlState : uint32_t { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

enum class ButtonType { Custom = 0 };

// A custom-type button: a picture per state shown by its own image view (a subview scaled
// to the button's bounds) and target-action for touch events. Touch-up-inside fires when a
// touch that began on the button ends inside its bounds; the button is highlighted while
// such a touch is down inside. Buttons take user interaction by default.
class Button : public View {
public:
    using Action = std::function<void()>;

    Button();
    explicit Button(const Rect& frame);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    std::string className() const override { return "Button"; }
    void describe(PropertyList& out) const override;

    // Picture per state; a state without one shows the normal picture.
    void setImage(ImagePtr image, ControlState state);
    ImagePtr image(ControlState state) const;
    // The picture for the current state.
    ImagePtr currentImage() const;

    // Darkens the picture while highlighted when no highlighted picture is set (default on).
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts);

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return enabled_; }
    // A disabled button takes no touches and sends no actions.
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // True while a touch that began on the button is down.
    bool isTracking() const { return trackingTouch_ != nullptr; }

    // The action runs for any of `events` unless the target has gone. Returns an id for
    // removeTarget. Actions run in the order they were added.
    int addTarget(RunLoop::Target target, Action action, uint32_t events);
    int addTarget(Action action, uint32_t events);
    void removeTarget(int id);
    // Runs the actions registered for any of `events`.
    void sendActionsForControlEvents(uint32_t events);
    bool hasActionsForControlEvents(uint32_t events) const;

    // The subview that shows the current picture (made with the button).
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    // A disabled button is not hit (touches go to what lies below).
    View* hitTest(Point point) override;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

private:
    struct Registration {
        int id;
        bool hasTarget;
        RunLoop::Target target;
        Action action;
        uint32_t events;
    };

    void layoutSubviews() override;
    void updateImageView();
    bool isInside(const Touch& touch) const;
    const Touch* trackedTouchIn(const TouchSet& touches) const;

    std::map<ControlState, ImagePtr> images_;
    std::shared_ptr<ImageView> imageView_;
    bool adjustsImageWhenHighlighted_ = true;
    bool highlighted_ = false;
    bool enabled_ = true;
    bool selected_ = false;
    const Touch* trackingTouch_ = nullptr;
    bool trackingInside_ = false;
    std::vector<Registration> registrations_;
    int nextRegistrationId_ = 1;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace platform
