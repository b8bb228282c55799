/*
 * Turns touches into control events and keeps the picture in a child image view in step with the
 * enabled, highlighted and selected flags. The touch handlers follow one touch at a time from
 * began to ended or cancelled: each updates the tracking fields and the highlight first and sends
 * events last, so actions see the new state. State setters end in updateImageView, which chooses a
 * picture through currentImage. Actions are matched to events by shared bits in a mask.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace platform {

namespace {

// How much a highlighted picture is darkened when the button has no highlighted picture.
constexpr float kHighlightBrightness = 0.6f;

}  // namespace

Button::Button() : Button(Rect()) {}

Button::Button(const Rect& frame) : View(frame), imageView_(std::make_shared<ImageView>()) {
    imageView_->setFrame(Rect({0, 0}, frame.size));
    addSubview(imageView_);
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType /*type*/) {
    return std::make_shared<Button>();
}

void Button::describe(PropertyList& out) const {
    View::describe(out);
    ImagePtr current = currentImage();
    if (current) {
        out.emplace_back("buttonImage", current->name());
    } else {
        out.emplace_back("buttonImage", nullptr);
    }
}

void Button::setImage(ImagePtr image, ControlState state) {
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    updateImageView();
}

ImagePtr Button::image(ControlState state) const {
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}

// The first state that is on and has a picture wins, in the order disabled, highlighted, selected,
// normal. A state without a picture falls through: a button both highlighted and selected, with
// pictures for selected and normal only, shows the selected one. Null when normal has none either.
ImagePtr Button::currentImage() const {
    ImagePtr chosen;
    if (!enabled_) chosen = image(ControlState::Disabled);
    if (!chosen && highlighted_) chosen = image(ControlState::Highlighted);
    if (!chosen && selected_) chosen = image(ControlState::Selected);
    return chosen ? chosen : image(ControlState::Normal);
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
    adjustsImageWhenHighlighted_ = adjusts;
    updateImageView();
}

void Button::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateImageView();
}

void Button::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Disabling drops the tracked touch, so later moves, its end or its cancellation find nothing
    // to track and send no event.
    if (!enabled_) {
        trackingTouch_ = nullptr;
        highlighted_ = false;
    }
    updateImageView();
}

void Button::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateImageView();
}

// Both overloads draw ids from one counter, so removeTarget cannot hit a registration made by the
// other. This one ties the action to a target, and the action is skipped once that target has
// gone.
int Button::addTarget(RunLoop::Target target, Action action, uint32_t events) {
    const int id = nextRegistrationId_++;
    registrations_.push_back({id, true, std::move(target), std::move(action), events});
    return id;
}

int Button::addTarget(Action action, uint32_t events) {
    const int id = nextRegistrationId_++;
    registrations_.push_back({id, false, {}, std::move(action), events});
    return id;
}

void Button::removeTarget(int id) {
    std::erase_if(registrations_, [id](const Registration& r) { return r.id == id; });
}

bool Button::hasActionsForControlEvents(uint32_t events) const {
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [events](const Registration& r) { return (r.events & events) != 0; });
}

void Button::sendActionsForControlEvents(uint32_t events) {
    // An action may remove or destroy the button: run a copy, with the button kept alive.
    auto keepAlive = weak_from_this().lock();
    // One shared bit is enough, and a registration runs once per send however many bits match. One
    // removed by an earlier action in the same send still runs, since it is in the copy.
    std::vector<Registration> matching;
    for (const auto& r : registrations_) {
        if (r.events & events) matching.push_back(r);
    }
    for (auto& r : matching) {
        if (r.hasTarget) {
            // Held in a local so the target outlives its own action.
            auto target = r.target.lock();
            if (!target) continue;
            r.action();
        } else {
            r.action();
        }
    }
}

View* Button::hitTest(Point point) {
    if (!enabled_) return nullptr;
    return View::hitTest(point);
}

void Button::layoutSubviews() {
    imageView_->setFrame(Rect({0, 0}, bounds().size));
}

// Without a highlighted picture the chosen one is dimmed to 0.6 during a highlight; with one, that
// picture shows at full brightness.
void Button::updateImageView() {
    imageView_->setImage(currentImage());
    const bool darken =
        highlighted_ && adjustsImageWhenHighlighted_ && !image(ControlState::Highlighted);
    imageView_->setBrightness(darken ? kHighlightBrightness : 1.0f);
}

bool Button::isInside(const Touch& touch) const {
    return pointInside(touch.locationInView(this));
}

const Touch* Button::trackedTouchIn(const TouchSet& touches) const {
    return trackingTouch_ && touches.contains(trackingTouch_) ? trackingTouch_ : nullptr;
}

void Button::touchesBegan(const TouchSet& touches, const TouchEvent& /*event*/) {
    // While one touch is tracked, further fingers are ignored until it ends or is cancelled.
    if (!enabled_ || trackingTouch_ || touches.empty()) return;
    const Touch* touch = touches.anyObject();
    trackingTouch_ = touch;
    trackingInside_ = true;
    setHighlighted(true);
    uint32_t events = ControlEventTouchDown;
    // A second tap sends both bits at once, so an action registered for either runs.
    if (touch->tapCount() > 1) events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Button::touchesMoved(const TouchSet& touches, const TouchEvent& /*event*/) {
    const Touch* touch = trackedTouchIn(touches);
    if (!touch) return;
    const bool inside = isInside(*touch);
    uint32_t events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // Crossing the edge adds the enter or exit bit to the drag bit, in one send. trackingInside_
    // remembers the last side, so moving on without crossing sends only the drag bit.
    if (inside != trackingInside_) {
        events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
        trackingInside_ = inside;
        setHighlighted(inside);
    }
    sendActionsForControlEvents(events);
}

void Button::touchesEnded(const TouchSet& touches, const TouchEvent& /*event*/) {
    const Touch* touch = trackedTouchIn(touches);
    if (!touch) return;
    const bool inside = isInside(*touch);
    trackingTouch_ = nullptr;
    setHighlighted(false);
    // Sending stays the last step: an action may release the button, and
    // sendActionsForControlEvents keeps it alive only until it returns, so no member may be used
    // afterwards.
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Button::touchesCancelled(const TouchSet& touches, const TouchEvent& /*event*/) {
    if (!trackedTouchIn(touches)) return;
    trackingTouch_ = nullptr;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace platform
