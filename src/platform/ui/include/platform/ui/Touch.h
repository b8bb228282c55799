#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Geometry.h"

namespace platform {

class View;
class Window;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger on the screen, from touch-down to lift-off (or cancel). The object keeps its
// identity for its whole life, so a handler may remember it (as a raw pointer for
// comparison, or as a weak_ptr) to recognise the same finger in later events.
class Touch {
public:
    Touch(int64_t id, Point windowLocation, double timestamp, int tapCount);

    // The id the input source gave the finger (the script's touch number).
    int64_t id() const { return id_; }
    TouchPhase phase() const { return phase_; }
    // Clock time of the touch's latest change.
    double timestamp() const { return timestamp_; }
    // Number of quick taps at about the same place this touch belongs to (1 for a single).
    int tapCount() const { return tapCount_; }

    // Location in `view`'s coordinates (its bounds), or in window coordinates for null.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationInWindow() const { return location_; }

    // The view the touch began in and which receives it for its whole life; null when
    // nothing took it (or that view has gone).
    View* view() const;
    std::shared_ptr<View> viewPtr() const { return view_.lock(); }

private:
    friend class Window;
    int64_t id_;
    TouchPhase phase_ = TouchPhase::Began;
    Point location_;
    Point previousLocation_;
    double timestamp_;
    int tapCount_;
    std::weak_ptr<View> view_;
};

using TouchPtr = std::shared_ptr<Touch>;

// An unordered set of touches (ordered here by touch-down time, for repeatable runs).
class TouchSet {
public:
    TouchSet() = default;
    explicit TouchSet(std::vector<TouchPtr> touches) : touches_(std::move(touches)) {}

    std::size_t size() const { return touches_.size(); }
    std::size_t count() const { return touches_.size(); }
    bool empty() const { return touches_.empty(); }
    bool contains(const Touch* touch) const;
    // Any one member (the first), or null for an empty set.
    Touch* anyObject() const { return touches_.empty() ? nullptr : touches_.front().get(); }
    const std::vector<TouchPtr>& touches() const { return touches_; }
    std::vector<TouchPtr>::const_iterator begin() const { return touches_.begin(); }
    std::vector<TouchPtr>::const_iterator end() const { return touches_.end(); }

    void add(TouchPtr touch);

private:
    std::vector<TouchPtr> touches_;
};

// One touch event: every touch that is down at that moment (the changed ones in their
// new phase, the others Stationary).
class TouchEvent {
public:
    TouchEvent(TouchSet allTouches, double timestamp)
        : allTouches_(std::move(allTouches)), timestamp_(timestamp) {}

    const TouchSet& allTouches() const { return allTouches_; }
    // The event's touches that belong to `view`.
    TouchSet touchesForView(const View* view) const;
    double timestamp() const { return timestamp_; }

private:
    TouchSet allTouches_;
    double timestamp_;
};

// Something that can handle touches: views and view controllers. The default handlers
// pass the call on to the next responder, so a controller sees the touches of its root
// view and of any subview that does not handle them itself.
class Responder {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const = 0;

    virtual void touchesBegan(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesMoved(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesEnded(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesCancelled(const TouchSet& touches, const TouchEvent& event);
};

}  // namespace platform
