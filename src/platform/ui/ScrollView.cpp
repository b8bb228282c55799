/*
 * Scrolls content by moving the origin of the view's bounds, following a finger, the wheel or a
 * timer. The observe methods track one touch and turn it into a drag once it has moved far enough;
 * endDrag then picks a page glide, momentum or rest. Both kinds of motion share one repeating
 * timer whose step() either interpolates a glide or slows velocity_ down. startMotion and
 * stopMotion keep the timer, the display activity and the decelerating_ flag in line with each
 * other, so motion should begin and end through them.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/ui/Animation.h"

namespace platform {

namespace {

// Below this speed (points per second) momentum ends.
constexpr float kStopVelocity = 10;
// Past an edge, momentum loses this much more per millisecond, so it turns round quickly.
constexpr float kEdgeBrake = 0.97f;
// Past an edge momentum below this speed hands over to the spring-back.
constexpr float kEdgeStopVelocity = 40;
// Stiffness of the rubber band (the platform's feel).
constexpr float kRubberBand = 0.55f;
// A release later than this after the last move carries no momentum.
constexpr double kVelocityMaxAge = 0.1;
// A flick faster than this (points per second) turns the page even short of half way.
constexpr float kPageFlickVelocity = 200;
// Durations are in seconds, the unit of Clock::now().
constexpr double kSpringBackDuration = 0.4;
constexpr double kPageDuration = 0.3;
constexpr double kAnimatedOffsetDuration = 0.3;

float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

ScrollView::ScrollView() : ScrollView(Rect()) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    // The timer and the display activity are registered outside this object, so both have to be
    // ended here if motion is still running.
    if (timer_) timer_->invalidate();
    if (activity_) DisplayChanges::endActivity(activity_);
}

void ScrollView::describe(PropertyList& out) const {
    View::describe(out);
    out.emplace_back("contentSize", std::vector<double>{contentSize_.width, contentSize_.height});
    const Point offset = contentOffset();
    out.emplace_back("contentOffset", std::vector<double>{offset.x, offset.y});
}

// The offset stays where it is even if the content shrinks below it; the next tracked touch to end
// brings it back into range.
void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    noteVisibleChange();
}

// Content 1000 high in a view 400 high gives 600. Content smaller than the view gives 0, never a
// negative maximum, which clampedOffset relies on for a valid clamp range.
Point ScrollView::maximumContentOffset() const {
    const Size size = bounds().size;
    return {std::max(0.0f, contentSize_.width - size.width),
            std::max(0.0f, contentSize_.height - size.height)};
}

// The offset is not clamped, so a caller can place the content past an edge. Any motion under way
// ends without telling the delegate.
void ScrollView::setContentOffset(Point offset, bool animated) {
    stopMotion(false);
    if (animated && offset != contentOffset()) {
        glideTo(offset, kAnimatedOffsetDuration, Glide::Animated);
    } else {
        applyOffset(offset);
    }
}

void ScrollView::scrollByWheel(Point lines) {
    if (!scrollEnabled_ || dragging_ || trackedTouch_) return;
    const Size size = bounds().size;
    Point delta{lines.x * size.width * kWheelLineFraction,
                -lines.y * size.height * kWheelLineFraction};
    if (!canScrollVertically()) {
        // A row: the wheel's usual up and down goes back and forth along it (wheel down
        // goes on to the right).
        if (lines.x == 0) delta.x = -lines.y * size.width * kWheelLineFraction;
        delta.y = 0;
    }
    if (!canScrollHorizontally()) delta.x = 0;
    // Turns during a glide go on from where that glide was heading.
    const Point from = glide_ == Glide::Animated ? glideTo_ : contentOffset();
    const Point target = clampedOffset({from.x + delta.x, from.y + delta.y});
    // Already at the edge, so no glide starts and no end of animation is reported.
    if (target == contentOffset()) return;
    stopMotion(false);
    glideTo(target, kWheelGlideDuration, Glide::Animated);
}

// The rate is the share of velocity kept per millisecond, so values nearer 1 coast further.
void ScrollView::setDecelerationRate(float rate) {
    deceleration_ = {rate, rate};
}

void ScrollView::setDecelerationFactor(Size factor) {
    deceleration_ = factor;
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    if (!enabled) stopMotion(false);
}

void ScrollView::setBounces(bool bounces) {
    bounces_ = bounces;
}

bool ScrollView::canScrollHorizontally() const {
    return contentSize_.width > bounds().size.width || (bounces_ && alwaysBounceHorizontal_);
}

bool ScrollView::canScrollVertically() const {
    return contentSize_.height > bounds().size.height || (bounces_ && alwaysBounceVertical_);
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point max = maximumContentOffset();
    return {std::clamp(offset.x, 0.0f, max.x), std::clamp(offset.y, 0.0f, max.y)};
}

// The exact comparison works because clamping returns an in-range value unchanged.
bool ScrollView::isOutOfRange() const {
    return clampedOffset(contentOffset()) != contentOffset();
}

// The delegate hears of a scroll only after the new offset is in place, and not at all when
// nothing changed.
void ScrollView::applyOffset(Point offset) {
    if (offset == contentOffset()) return;
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    if (delegate_) delegate_->scrollViewDidScroll(*this);
}

// --- Touches ---

bool ScrollView::observeBegan(const Touch& touch) {
    if (!scrollEnabled_ || trackedTouch_) return false;
    // The pointer only identifies the touch by address; further fingers are ignored until this one
    // ends or is cancelled.
    trackedTouch_ = &touch;
    touchStart_ = touch.locationInWindow();
    sampleCount_ = 0;
    if (!decelerating_) return false;
    // A finger on moving content stops it, and that touch is not a tap on the content.
    stopMotion(true);
    caught_ = true;
    return true;
}

bool ScrollView::observeMoved(const Touch& touch) {
    if (trackedTouch_ != &touch) return false;
    const Point location = touch.locationInWindow();
    if (dragging_) {
        dragTo(location);
        return false;
    }
    // A small wobble stays a tap. The drag is anchored where the threshold was passed, not where
    // the finger landed, so the content does not jump by that distance.
    if (distance(location, touchStart_) <= kDragThreshold) return false;
    if (!canScrollHorizontally() && !canScrollVertically()) return false;
    // Read before beginDrag clears it. A touch that caught moving content was already claimed in
    // observeBegan, so it is not claimed a second time.
    const bool wasCaught = caught_;
    beginDrag(location);
    return !wasCaught;
}

void ScrollView::observeEnded(const Touch& touch) {
    if (trackedTouch_ != &touch) return;
    trackedTouch_ = nullptr;
    caught_ = false;
    if (dragging_) {
        const Point location = touch.locationInWindow();
        // A lift at the last known place is not recorded again. A second sample at the same point
        // would make the release velocity zero and lose the flick.
        if (sampleCount_ == 0 || samples_[1].location != location) {
            dragTo(location);
        }
        endDrag(false);
    } else if (isOutOfRange()) {
        glideTo(clampedOffset(contentOffset()), kSpringBackDuration, Glide::Settle);
    }
}

// A cancelled drag keeps its place but gets no release velocity; content past an edge still
// springs back.
void ScrollView::observeCancelled(const Touch& touch) {
    if (trackedTouch_ != &touch) return;
    trackedTouch_ = nullptr;
    caught_ = false;
    if (dragging_) {
        endDrag(true);
    } else if (isOutOfRange()) {
        glideTo(clampedOffset(contentOffset()), kSpringBackDuration, Glide::Settle);
    }
}

void ScrollView::beginDrag(Point windowLocation) {
    stopMotion(false);
    dragging_ = true;
    caught_ = false;
    dragAnchorTouch_ = windowLocation;
    // Each move is worked out from this anchor rather than from the previous move, so rubber-band
    // resistance does not build up on itself.
    dragAnchorOffset_ = contentOffset();
    sampleCount_ = 0;
    recordVelocitySample(windowLocation, Clock::now());
    if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
}

// With a dimension of 400, pulling 100 past an edge gives (1 - 1 / 1.1375) * 400, so the content
// follows by about 48. A dimension of zero would divide by zero and falls back to plain clamping.
float ScrollView::rubberBand(float offset, float maximum, float dimension) const {
    if (dimension <= 0) return std::clamp(offset, 0.0f, maximum);
    // The further past the edge, the less the content follows; never more than a screen.
    auto resist = [dimension](float beyond) {
        return (1.0f - 1.0f / (beyond * kRubberBand / dimension + 1.0f)) * dimension;
    };
    if (offset < 0) return -resist(-offset);
    if (offset > maximum) return maximum + resist(offset - maximum);
    return offset;
}

void ScrollView::dragTo(Point windowLocation) {
    const Point max = maximumContentOffset();
    const Size size = bounds().size;
    Point offset = contentOffset();
    if (canScrollHorizontally()) {
        // The offset runs against the finger: moving 30 to the left adds 30 to it.
        const float raw = dragAnchorOffset_.x - (windowLocation.x - dragAnchorTouch_.x);
        offset.x = bounces_ ? rubberBand(raw, max.x, size.width) : std::clamp(raw, 0.0f, max.x);
    }
    if (canScrollVertically()) {
        const float raw = dragAnchorOffset_.y - (windowLocation.y - dragAnchorTouch_.y);
        offset.y = bounces_ ? rubberBand(raw, max.y, size.height) : std::clamp(raw, 0.0f, max.y);
    }
    recordVelocitySample(windowLocation, Clock::now());
    applyOffset(offset);
}

void ScrollView::recordVelocitySample(Point windowLocation, double time) {
    // Two moves at the same time keep just the newer location, which avoids a zero time span
    // between samples.
    if (sampleCount_ > 0 && samples_[1].time == time) {
        samples_[1].location = windowLocation;
        return;
    }
    samples_[0] = samples_[1];
    samples_[1] = {windowLocation, time};
    // The count tells releaseVelocity whether samples_[0] belongs to this drag; after the first
    // sample it still holds an old value.
    sampleCount_ = std::min(sampleCount_ + 1, 2);
}

// A finger that goes from y 300 to 290 in 0.01 s gives +1000 points per second, so the offset
// keeps growing. Too few samples, or a finger that rested before lifting, gives zero.
Point ScrollView::releaseVelocity(double now) const {
    if (sampleCount_ < 2 || now - samples_[1].time > kVelocityMaxAge) return {};
    const double dt = samples_[1].time - samples_[0].time;
    if (dt <= 0) return {};
    // The content moves against the finger.
    Point v{static_cast<float>(-(samples_[1].location.x - samples_[0].location.x) / dt),
            static_cast<float>(-(samples_[1].location.y - samples_[0].location.y) / dt)};
    if (!canScrollHorizontally()) v.x = 0;
    if (!canScrollVertically()) v.y = 0;
    return v;
}

// With pages of 320 and an offset of 400, a slow release rounds 1.25 to page 1 (320), a velocity
// of 300 goes to page 2 (640) and -300 to page 1. The final clamp lets a partial last page stop at
// the content's end.
float ScrollView::pageTarget(float offset, float velocity, float page, float maximum) const {
    if (page <= 0) return std::clamp(offset, 0.0f, maximum);
    float index = std::round(offset / page);
    if (velocity > kPageFlickVelocity) index = std::floor(offset / page) + 1;
    if (velocity < -kPageFlickVelocity) index = std::ceil(offset / page) - 1;
    return std::clamp(index * page, 0.0f, maximum);
}

void ScrollView::endDrag(bool cancelled) {
    dragging_ = false;
    const Point velocity = cancelled ? Point{} : releaseVelocity(Clock::now());
    bool willDecelerate = true;
    if (pagingEnabled_) {
        const Point max = maximumContentOffset();
        const Size size = bounds().size;
        const Point offset = contentOffset();
        const Point target{pageTarget(offset.x, velocity.x, size.width, max.x),
                           pageTarget(offset.y, velocity.y, size.height, max.y)};
        if (target != offset) {
            glideTo(target, kPageDuration, Glide::Settle);
        } else {
            willDecelerate = false;
        }
    } else if (isOutOfRange()) {
        // Even a zero velocity starts motion here: the first step finds both axes at rest and
        // hands over to the spring-back.
        velocity_ = velocity;
        startMotion();
    } else if (std::fabs(velocity.x) >= kStopVelocity || std::fabs(velocity.y) >= kStopVelocity) {
        velocity_ = velocity;
        startMotion();
    } else {
        willDecelerate = false;
    }
    if (delegate_) delegate_->scrollViewDidEndDragging(*this, willDecelerate);
}

// --- Motion ---

void ScrollView::glideTo(Point target, double duration, Glide kind) {
    glideFrom_ = contentOffset();
    glideTo_ = target;
    glideStart_ = Clock::now();
    glideDuration_ = duration;
    startMotion();
    // Must come after startMotion, which resets glide_ to None; the other way round the glide
    // would run as momentum.
    glide_ = kind;
}

void ScrollView::startMotion() {
    glide_ = Glide::None;
    decelerating_ = true;
    lastStepTime_ = Clock::now();
    // A running timer is reused, so momentum can turn into a glide without stopping in between.
    if (!timer_) {
        timer_ = RunLoop::main().scheduleTimer(kStepInterval, true, weak_from_this(),
                                               [this] { step(); });
    }
    // The activity has no end time of its own and lasts until stopMotion or the destructor ends
    // it; zero means none is held.
    if (!activity_)
        activity_ = DisplayChanges::beginActivity(std::numeric_limits<double>::infinity());
}

void ScrollView::stopMotion(bool notifyEnd) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (activity_) DisplayChanges::endActivity(activity_);
    activity_ = 0;
    // The state is copied and cleared before the delegate is called, so a delegate that starts a
    // new scroll from the callback does not have it wiped afterwards.
    const bool wasMoving = decelerating_;
    const Glide kind = glide_;
    decelerating_ = false;
    glide_ = Glide::None;
    velocity_ = {};
    if (!notifyEnd || !wasMoving || !delegate_) return;
    if (kind == Glide::Animated) {
        delegate_->scrollViewDidEndScrollingAnimation(*this);
    } else {
        delegate_->scrollViewDidEndDecelerating(*this);
    }
}

void ScrollView::step() {
    // A delegate may let go of the scroll view while it is told about the scroll.
    auto keepAlive = weak_from_this().lock();
    const double now = Clock::now();
    const double dt = now - lastStepTime_;
    lastStepTime_ = now;
    if (dt <= 0) return;
    if (glide_ != Glide::None) {
        // Progress comes from the start time, not from counting ticks, so late ticks don't
        // lengthen a glide. A duration of zero goes straight to the end.
        const double p =
            glideDuration_ > 0 ? std::min(1.0, (now - glideStart_) / glideDuration_) : 1;
        const float e = static_cast<float>(animationCurveValue(AnimationCurve::EaseOut, p));
        applyOffset({glideFrom_.x + (glideTo_.x - glideFrom_.x) * e,
                     glideFrom_.y + (glideTo_.y - glideFrom_.y) * e});
        if (p >= 1) stopMotion(true);
        return;
    }
    stepMomentum(dt);
}

// Advances one axis and returns whether it still moves. At 1000 points per second with a factor of
// 0.998, 10 ms leaves about 980 and moves the offset by 9.8; past an edge the extra brake leaves
// about 723. Raising to the elapsed milliseconds makes two short ticks slow it as much as one long
// one.
bool ScrollView::stepAxis(float& offset, float& velocity, float maximum, float factor,
                          double dt) const {
    if (velocity == 0) return false;
    const double ms = dt * 1000;
    const bool outside = offset < 0 || offset > maximum;
    double v = velocity * std::pow(static_cast<double>(factor), ms);
    if (outside) v *= std::pow(static_cast<double>(kEdgeBrake), ms);
    double next = offset + v * dt;
    // Without bouncing, the axis lands exactly on the edge and stops there.
    if (!bounces_ && (next < 0 || next > maximum)) {
        next = std::clamp(next, 0.0, static_cast<double>(maximum));
        v = 0;
    }
    offset = static_cast<float>(next);
    const bool nowOutside = offset < 0 || offset > maximum;
    // The limit depends on where the step ended: a speed of 30 carries on inside the content but
    // ends past an edge.
    const float stop = nowOutside ? kEdgeStopVelocity : kStopVelocity;
    velocity = std::fabs(v) < stop ? 0.0f : static_cast<float>(v);
    return velocity != 0;
}

void ScrollView::stepMomentum(double dt) {
    const Point max = maximumContentOffset();
    Point offset = contentOffset();
    const bool movingX = stepAxis(offset.x, velocity_.x, max.x, deceleration_.width, dt);
    const bool movingY = stepAxis(offset.y, velocity_.y, max.y, deceleration_.height, dt);
    applyOffset(offset);
    // Both axes must be at rest before the motion ends, so one that stopped past its edge waits
    // for the other before it springs back.
    if (movingX || movingY) return;
    if (isOutOfRange()) {
        glideTo(clampedOffset(contentOffset()), kSpringBackDuration, Glide::Settle);
    } else {
        stopMotion(true);
    }
}

}  // namespace platform
