#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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

// An unordered set of touches (ordered here by touch-down time, for repeatable runs). Up to
// kInlineTouches members live inside the set itself, so building one for each touch event
// does not allocate; a larger set moves its members to the heap.
class TouchSet {
public:
    static constexpr std::size_t kInlineTouches = 10;

    TouchSet() = default;
    explicit TouchSet(const std::vector<TouchPtr>& touches);
    TouchSet(const TouchSet& other);
    TouchSet(TouchSet&& other) noexcept;
    TouchSet& operator=(const TouchSet& other);
    TouchSet& operator=(TouchSet&& other) noexcept;
    ~TouchSet() = default;

    std::size_t size() const { return size_; }
    std::size_t count() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool contains(const Touch* touch) const;
    // Any one member (the first), or null for an empty set.
    Touch* anyObject() const { return empty() ? nullptr : begin()->get(); }
    std::span<const TouchPtr> touches() const { return {begin(), size_}; }
    const TouchPtr* begin() const { return spilled_.empty() ? inline_.data() : spilled_.data(); }
    const TouchPtr* end() const { return begin() + size_; }

    void add(TouchPtr touch);
    // Appends without looking for the touch among the members (the caller knows it is new).
    void append(TouchPtr touch);
    void clear();
    // Orders the members by `less`.
    template <typename Less>
    void sort(Less less) {
        TouchPtr* first = spilled_.empty() ? inline_.data() : spilled_.data();
        std::sort(first, first + size_, less);
    }

private:
    std::array<TouchPtr, kInlineTouches> inline_;
    std::vector<TouchPtr> spilled_;  // all members once there are more than kInlineTouches
    std::size_t size_ = 0;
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
