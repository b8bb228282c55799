/*
 * Hosts a root controller's view and turns raw touch points into calls on views. Each touch gets a
 * record in touches_ when it begins, fixing its target view and nearest enabled scroll view until
 * it ends. The scroll view observes every step first and can claim the touch, after which the
 * target hears no more. Touches that remain are grouped by view and delivered with an event
 * listing all touches still held by a view. Handlers may send or cancel touches themselves, so
 * code that runs after a delivery looks records up again.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory_resource>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/MainThread.h"
#include "platform/ui/Device.h"
#include "platform/ui/ScrollView.h"

namespace platform {

namespace {

// A plain pointer that owns nothing; the window's destructor clears it so that it can't dangle.
Window* g_keyWindow = nullptr;

// A touch that travels further than this is a drag, not a tap, for counting taps.
constexpr float kTapMovement = 10;

// A list for the length of one touch delivery, in a buffer on the stack: a move of a few
// fingers does not allocate, and handlers that send touches again while it runs get lists of
// their own. Only unusually many touches spill to the heap.
template <typename T, std::size_t kBytes = 1024>
class ScratchList {
public:
    // Reserving up front matters because a monotonic resource doesn't reuse the blocks a growing
    // vector leaves behind.
    ScratchList() { items.reserve(TouchSet::kInlineTouches); }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

private:
    // The order of these members is needed: the resource uses the buffer and the vector uses the
    // resource, so they must be built in this order and destroyed in reverse.
    alignas(std::max_align_t) std::array<std::byte, kBytes> buffer_;
    std::pmr::monotonic_buffer_resource resource_{buffer_.data(), buffer_.size()};

public:
    std::pmr::vector<T> items{&resource_};
};

}  // namespace

Window::Window() : Window(Rect({0, 0}, Device::screenSize())) {}

Window::Window(const Rect& frame) : View(frame) {
    // A new window stays out of sight and out of hit testing until makeKeyAndVisible.
    setHidden(true);
}

Window::~Window() {
    if (g_keyWindow == this) g_keyWindow = nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    // isViewLoaded is asked first, because view() would otherwise load the old controller's view
    // just to remove it.
    if (root_ && root_->isViewLoaded() && root_->view()->superview() == this) {
        root_->view()->removeFromSuperview();
    }
    root_ = std::move(controller);
    if (!root_) return;
    EventLog::emit("nav", {{"op", std::string("root")}, {"controller", root_->className()}});
    // This call may load the view. It gets its size before viewWillAppear and joins the tree
    // before viewDidAppear, so each callback sees the state its name promises.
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
    // The search starts with the view itself and passes over scroll views with scrolling disabled,
    // so an outer one can scroll instead.
    for (View* v = view; v; v = v->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->isScrollEnabled()) {
            return scroll;
        }
    }
    return nullptr;
}

void Window::scrollWheel(Point location, Point lines) {
    // A null view means the space the window is placed in; the conversion yields a point in the
    // window's own bounds, as hitTest expects.
    View* hit = hitTest(convertPointFromView(location, nullptr));
    if (!hit) return;
    if (ScrollView* scroll = enclosingScrollView(hit)) scroll->scrollByWheel(lines);
}

bool Window::viewHoldsOtherTouch(const View* view, int64_t exceptId) const {
    for (const auto& [id, record] : touches_) {
        if (id != exceptId && record.target.lock().get() == view) return true;
    }
    return false;
}

TouchEvent Window::makeEvent() const {
    TouchSet down;
    for (const auto& [id, record] : touches_) {
        // Touches without a live target are left out, including those a scroll view has claimed.
        if (!record.target.expired()) down.append(record.touch);
    }
    // Sorting by order lists the touches as they began, however touches_ arranges its ids.
    down.sort([this](const TouchPtr& a, const TouchPtr& b) {
        return touches_.at(a->id()).order < touches_.at(b->id()).order;
    });
    return TouchEvent(std::move(down), Clock::now());
}

void Window::deliver(std::span<const int64_t> ids, TouchPhase phase, const TouchEvent& event) {
    struct Group {
        std::shared_ptr<View> target;
        TouchSet touches;
    };
    // Grouping is finished before any handler runs, so handlers can change touches_ without
    // upsetting the loop. Each group holds its target by shared_ptr, which keeps the view alive
    // through its call.
    ScratchList<Group, 4096> scratch;
    auto& groups = scratch.items;
    for (int64_t id : ids) {
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        TouchRecord& record = it->second;
        auto target = record.target.lock();
        if (!target) continue;
        // A view hears of a move, end or cancel only for touches whose beginning was delivered to
        // it.
        if (phase == TouchPhase::Began) {
            record.delivered = true;
        } else if (!record.delivered) {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.target == target; });
        // Each view gets one call for all its touches, in order of first appearance. Touches 1, 2
        // and 3 on views A, B and A give A the touches 1 and 3, then B the touch 2.
        if (group == groups.end()) group = groups.insert(groups.end(), Group{target, {}});
        group->touches.append(record.touch);
    }
    for (Group& group : groups) {
        const TouchSet& touches = group.touches;
        switch (phase) {
            case TouchPhase::Began:
                group.target->touchesBegan(touches, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                group.target->touchesMoved(touches, event);
                break;
            case TouchPhase::Ended:
                group.target->touchesEnded(touches, event);
                break;
            case TouchPhase::Cancelled:
                group.target->touchesCancelled(touches, event);
                break;
        }
    }
}

void Window::sendTouch(int64_t id, TouchPhase phase, Point location) {
    const TouchPoint point{id, location};
    send(phase, std::span(&point, 1));
}

void Window::sendTouches(TouchPhase phase, const std::vector<TouchPoint>& touches) {
    send(phase, touches);
}

void Window::send(TouchPhase phase, std::span<const TouchPoint> touches) {
    JIGSY_REQUIRE_MAIN_THREAD("Touch delivery");
    if (touches.empty()) return;
    if (phase == TouchPhase::Began) {
        begin(touches);
    } else {
        change(phase, touches);
    }
}

void Window::cancelTouch(int64_t id) {
    JIGSY_REQUIRE_MAIN_THREAD("Touch delivery");
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // The last known location is reused, so a cancel doesn't look like a movement.
    const TouchPoint point{id, it->second.touch->locationInWindow()};
    change(TouchPhase::Cancelled, std::span(&point, 1));
}

void Window::cancelAllTouches() {
    // The ids are copied because cancelling erases records, and handlers may erase others. An id
    // that has gone by its turn is ignored.
    std::vector<int64_t> ids;
    for (const auto& [id, record] : touches_)
        ids.push_back(id);
    for (int64_t id : ids)
        cancelTouch(id);
}

void Window::begin(std::span<const TouchPoint> points) {
    // Keep the window (and so every view it holds) alive while handlers run.
    auto keepAlive = weak_from_this().lock();
    // An id that begins again while still down is cancelled first, so its old target isn't left
    // waiting for an end.
    for (const TouchPoint& point : points)
        if (touches_.count(point.id)) cancelTouch(point.id);

    const double now = Clock::now();
    ScratchList<int64_t> scratch;
    auto& began = scratch.items;
    for (const auto& [id, location] : points) {
        int tapCount = 1;
        // A count of 0 means the last touch was a drag or was cancelled, so this one starts at 1.
        // After a single tap close enough in time and place it becomes 2. Time runs from the end
        // of the last touch to this beginning.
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
        // A view that takes one touch at a time gets no second one. That touch still has a record,
        // so an enclosing scroll view can follow it.
        if (hit && (hit->isMultipleTouchEnabled() || !viewHoldsOtherTouch(hit, id))) {
            record.target = hit->weak_from_this();
            touch->view_ = record.target;
        }
        if (hit) {
            // Only real ScrollView objects are stored here, which is what makes the later
            // static_casts valid.
            if (ScrollView* scroll = enclosingScrollView(hit))
                record.scrollView = scroll->weak_from_this();
        }
        auto& stored = touches_[id] = std::move(record);

        bool claimed = false;
        if (auto scroll = stored.scrollView.lock()) {
            claimed = static_cast<ScrollView&>(*scroll).observeBegan(*touch);
        }
        // The record stays without a target: the view hears nothing, not even a beginning, while
        // the scroll view keeps getting the moves.
        if (claimed) {
            stored.target.reset();
            touch->view_.reset();
            continue;
        }
        began.push_back(id);
    }
    if (began.empty()) return;
    const TouchEvent event = makeEvent();
    deliver(began, TouchPhase::Began, event);
}

void Window::change(TouchPhase phase, std::span<const TouchPoint> points) {
    auto keepAlive = weak_from_this().lock();
    ScratchList<int64_t> changedScratch;
    auto& changed = changedScratch.items;
    // All points are updated before any handler runs, so an event shows every finger at its new
    // place. Ids without a record are dropped.
    for (const auto& [id, location] : points) {
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        Touch& touch = *it->second.touch;
        touch.previousLocation_ = touch.location_;
        touch.location_ = location;
        touch.timestamp_ = Clock::now();
        touch.phase_ = phase;
        changed.push_back(id);
    }
    if (changed.empty()) return;
    // Others in the event have not changed.
    for (auto& [id, other] : touches_) {
        if (std::find(changed.begin(), changed.end(), id) == changed.end())
            other.touch->phase_ = TouchPhase::Stationary;
    }

    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        ScratchList<int64_t> movedScratch;
        auto& moved = movedScratch.items;
        for (int64_t id : changed) {
            TouchRecord& record = touches_.at(id);
            auto scroll = record.scrollView.lock();
            auto* scrollView = static_cast<ScrollView*>(scroll.get());
            if (scrollView && scrollView->observeMoved(*record.touch)) {
                // The scroll view takes the touch over: whoever had it hears it was cancelled.
                record.touch->phase_ = TouchPhase::Cancelled;
                // The event is built while the target is still set, so the cancelled touch is part
                // of it.
                const TouchEvent event = makeEvent();
                deliver(std::span(&id, 1), TouchPhase::Cancelled, event);
                // The handler may have ended this touch, so the record is looked up again before
                // its target is cleared. The phase then goes back to the real one, since the
                // finger is still down.
                auto again = touches_.find(id);
                if (again == touches_.end()) continue;
                again->second.target.reset();
                again->second.touch->view_.reset();
                again->second.touch->phase_ = phase;
                continue;
            }
            moved.push_back(id);
        }
        if (moved.empty()) return;
        const TouchEvent event = makeEvent();
        deliver(moved, phase, event);
        return;
    }

    // Ended or cancelled: the touches are still part of this last event.
    ScratchList<TouchPtr> endingScratch;
    auto& ending = endingScratch.items;
    // Holding the touch objects here keeps them alive if handlers erase their records, and lets
    // the last loop tell a touch from a newer one with the same id.
    for (int64_t id : changed) {
        TouchRecord& record = touches_.at(id);
        ending.push_back(record.touch);
        if (auto scroll = record.scrollView.lock()) {
            auto& scrollView = static_cast<ScrollView&>(*scroll);
            if (phase == TouchPhase::Ended) {
                scrollView.observeEnded(*record.touch);
            } else {
                scrollView.observeCancelled(*record.touch);
            }
        }
    }
    // The records are erased only after delivery, because makeEvent and deliver both read them.
    const TouchEvent event = makeEvent();
    deliver(changed, phase, event);

    // The handlers may have sent more touches; look each record up again.
    for (const TouchPtr& touch : ending) {
        auto again = touches_.find(touch->id());
        // Skips a touch that a handler has already finished, or whose id now belongs to a new
        // touch that must stay.
        if (again == touches_.end() || again->second.touch != touch) continue;
        const Point location = touch->locationInWindow();
        // The distance is from start to end, and the limit is included. From (100, 100) to (106,
        // 108) is exactly 10 and still a tap; (107, 108) is about 10.6 and resets the count to 0.
        const bool tapped = phase == TouchPhase::Ended &&
                            std::hypot(location.x - again->second.start.x,
                                       location.y - again->second.start.y) <= kTapMovement;
        lastTapTime_ = Clock::now();
        lastTapLocation_ = location;
        lastTapCount_ = tapped ? touch->tapCount() : 0;
        touches_.erase(again);
    }
}

}  // namespace platform
