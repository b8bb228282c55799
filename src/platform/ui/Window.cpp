#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/ui/Device.h"
#include "platform/ui/ScrollView.h"

namespace platform {

namespace {

Window* g_keyWindow = nullptr;

// A touch that travels further than this is a drag, not a tap, for counting taps.
constexpr float kTapMovement = 10;

}  // namespace

Window::Window() : Window(Rect({0, 0}, Device::screenSize())) {}

Window::Window(const Rect& frame) : View(frame) {
    setHidden(true);
}

Window::~Window() {
    if (g_keyWindow == this) g_keyWindow = nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this) {
        root_->view()->removeFromSuperview();
    }
    root_ = std::move(controller);
    if (!root_) return;
    EventLog::emit("nav", {{"op", std::string("root")}, {"controller", root_->className()}});
    const auto& view = root_->view();
    view->setFrame(Rect({0, 0}, bounds().size));
    root_->viewWillAppear(false);
    addSubview(view);
    root_->viewDidAppear(false);
}

void Window::makeKeyAndVisible() {
    g_keyWindow = this;
    setHidden(false);
}

bool Window::isKeyWindow() const {
    return g_keyWindow == this;
}

Window* Window::keyWindow() {
    return g_keyWindow;
}

// --- Touch delivery ---

ScrollView* Window::enclosingScrollView(View* view) {
    for (View* v = view; v; v = v->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->isScrollEnabled()) {
            return scroll;
        }
    }
    return nullptr;
}

bool Window::viewHoldsOtherTouch(const View* view, int64_t exceptId) const {
    for (const auto& [id, record] : touches_) {
        if (id != exceptId && record.target.lock().get() == view) return true;
    }
    return false;
}

TouchEvent Window::makeEvent() const {
    std::vector<TouchPtr> down;
    for (const auto& [id, record] : touches_) {
        if (!record.target.expired()) down.push_back(record.touch);
    }
    std::sort(down.begin(), down.end(), [this](const TouchPtr& a, const TouchPtr& b) {
        return touches_.at(a->id()).order < touches_.at(b->id()).order;
    });
    return TouchEvent(TouchSet(std::move(down)), Clock::now());
}

void Window::deliver(TouchRecord& record, TouchPhase phase, const TouchEvent& event) {
    auto target = record.target.lock();
    if (!target) return;
    TouchSet touches({record.touch});
    switch (phase) {
        case TouchPhase::Began:
            record.delivered = true;
            target->touchesBegan(touches, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            target->touchesMoved(touches, event);
            break;
        case TouchPhase::Ended:
            target->touchesEnded(touches, event);
            break;
        case TouchPhase::Cancelled:
            target->touchesCancelled(touches, event);
            break;
    }
}

void Window::sendTouch(int64_t id, TouchPhase phase, Point location) {
    switch (phase) {
        case TouchPhase::Began:
            begin(id, location);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            change(id, phase, location);
            break;
    }
}

void Window::cancelTouch(int64_t id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    change(id, TouchPhase::Cancelled, it->second.touch->locationInWindow());
}

void Window::cancelAllTouches() {
    std::vector<int64_t> ids;
    for (const auto& [id, record] : touches_)
        ids.push_back(id);
    for (int64_t id : ids)
        cancelTouch(id);
}

void Window::begin(int64_t id, Point location) {
    // Keep the window (and so every view it holds) alive while handlers run.
    auto keepAlive = weak_from_this().lock();
    if (touches_.count(id)) cancelTouch(id);

    const double now = Clock::now();
    int tapCount = 1;
    if (lastTapCount_ > 0 && now - lastTapTime_ <= kMultiTapInterval &&
        std::hypot(location.x - lastTapLocation_.x, location.y - lastTapLocation_.y) <=
            kMultiTapDistance) {
        tapCount = lastTapCount_ + 1;
    }
    auto touch = std::make_shared<Touch>(id, location, now, tapCount);

    TouchRecord record;
    record.touch = touch;
    record.start = location;
    record.order = nextTouchOrder_++;
    View* hit = hitTest(convertPointFromView(location, nullptr));
    if (hit && (hit->isMultipleTouchEnabled() || !viewHoldsOtherTouch(hit, id))) {
        record.target = hit->weak_from_this();
        touch->view_ = record.target;
    }
    if (hit) {
        if (ScrollView* scroll = enclosingScrollView(hit))
            record.scrollView = scroll->weak_from_this();
    }
    auto& stored = touches_[id] = std::move(record);

    bool claimed = false;
    if (auto scroll = stored.scrollView.lock()) {
        claimed = static_cast<ScrollView&>(*scroll).observeBegan(*touch);
    }
    if (claimed) {
        stored.target.reset();
        touch->view_.reset();
        return;
    }
    const TouchEvent event = makeEvent();
    deliver(stored, TouchPhase::Began, event);
}

void Window::change(int64_t id, TouchPhase phase, Point location) {
    auto keepAlive = weak_from_this().lock();
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    TouchRecord& record = it->second;
    Touch& touch = *record.touch;
    touch.previousLocation_ = touch.location_;
    touch.location_ = location;
    touch.timestamp_ = Clock::now();
    touch.phase_ = phase;

    // Others in the event have not changed.
    for (auto& [otherId, other] : touches_) {
        if (otherId != id) other.touch->phase_ = TouchPhase::Stationary;
    }

    auto scroll = record.scrollView.lock();
    auto* scrollView = static_cast<ScrollView*>(scroll.get());
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        if (scrollView && scrollView->observeMoved(touch)) {
            // The scroll view takes the touch over: whoever had it hears it was cancelled.
            touch.phase_ = TouchPhase::Cancelled;
            const TouchEvent event = makeEvent();
            if (record.delivered) deliver(record, TouchPhase::Cancelled, event);
            record.target.reset();
            touch.view_.reset();
            touch.phase_ = phase;
            return;
        }
        const TouchEvent event = makeEvent();
        if (record.delivered) deliver(record, phase, event);
        return;
    }

    // Ended or cancelled: the touch is still part of this last event.
    if (scrollView) {
        if (phase == TouchPhase::Ended) {
            scrollView->observeEnded(touch);
        } else {
            scrollView->observeCancelled(touch);
        }
    }
    const TouchEvent event = makeEvent();
    if (record.delivered) deliver(record, phase, event);

    // The handler may have sent more touches; look the record up again.
    auto again = touches_.find(id);
    if (again == touches_.end() || again->second.touch.get() != &touch) return;
    const bool tapped = phase == TouchPhase::Ended &&
                        std::hypot(location.x - again->second.start.x,
                                   location.y - again->second.start.y) <= kTapMovement;
    lastTapTime_ = Clock::now();
    lastTapLocation_ = location;
    lastTapCount_ = tapped ? touch.tapCount() : 0;
    touches_.erase(again);
}

}  // namespace platform
