#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/ui/View.h"

namespace platform {

class ScrollView;

// Optional hooks of a scroll view's delegate.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// A view whose content (its subviews) is larger than itself and moves under the finger.
// The content offset is bounds.origin. A touch on a subview (a button in the row) first
// goes to that subview; once it moves more than kDragThreshold points it becomes a scroll:
// the subview gets touchesCancelled and the content follows the finger. On release the
// content keeps going with the finger's speed (from its last two positions): every 1/60 s
// run-loop step multiplies the velocity by factor^(step in milliseconds) and then moves
// the offset by velocity x step, so it is exact on the virtual clock. Past an edge the
// content resists the finger more the further it goes (rubber band) and springs back on
// release; momentum that reaches an edge bounces there.
class ScrollView : public View {
public:
    // Velocity kept per millisecond of momentum.
    static constexpr float kDecelerationRateNormal = 0.998f;
    static constexpr float kDecelerationRateFast = 0.99f;
    // Points a touch must move before it scrolls instead of reaching the content.
    static constexpr float kDragThreshold = 10;
    // Seconds per momentum step.
    static constexpr double kStepInterval = 1.0 / 60.0;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    std::string className() const override { return "ScrollView"; }
    void describe(PropertyList& out) const override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Sets the offset at once, or glides there over 0.3 s (ease out) when animated.
    // Stops any momentum.
    void setContentOffset(Point offset, bool animated = false);
    // A mouse wheel or a touchpad's two-finger swipe: `lines` as the input system counts them
    // (x to the right, y away from the user), each line an eighth of the view's size. The
    // content glides to the new offset within the range that shows content; a view that
    // only scrolls sideways takes the vertical wheel as sideways. Ignored while a finger
    // drags the content or scrolling is off. Turns of the wheel during a glide add up.
    void scrollByWheel(Point lines);
    static constexpr float kWheelLineFraction = 1.0f / 8.0f;
    // Seconds of the glide after one turn of the wheel.
    static constexpr double kWheelGlideDuration = 0.15;

    // The largest offset that shows content: contentSize - bounds size, at least 0.
    Point maximumContentOffset() const;

    // Per-millisecond velocity decay, the same on both axes (decelerationRate) or per axis.
    float decelerationRate() const { return deceleration_.width; }
    void setDecelerationRate(float rate);
    Size decelerationFactor() const { return deceleration_; }
    void setDecelerationFactor(Size factor);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces);
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    // Paging: on release the content settles on a multiple of the bounds size.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }

    // Not owned; the owner clears it before it goes.
    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    // A finger is scrolling the content.
    bool isDragging() const { return dragging_; }
    // The content moves by itself (momentum, spring-back, paging or an animated offset).
    bool isDecelerating() const { return decelerating_; }
    // Current momentum in points per second.
    Point velocity() const { return velocity_; }

private:
    friend class Window;

    // Touch observation by the window, for touches that began inside the scroll view (on
    // it or on its content). observeBegan returns true when the touch stops moving content
    // and so belongs to the scroll view from the start; observeMoved returns true when the
    // scroll view takes the touch over (the window then cancels it for the view that had
    // it).
    bool observeBegan(const Touch& touch);
    bool observeMoved(const Touch& touch);
    void observeEnded(const Touch& touch);
    void observeCancelled(const Touch& touch);

    enum class Glide { None, Settle, Animated };

    void beginDrag(Point windowLocation);
    void dragTo(Point windowLocation);
    void endDrag(bool cancelled);
    void recordVelocitySample(Point windowLocation, double time);
    Point releaseVelocity(double now) const;
    void glideTo(Point target, double duration, Glide kind);
    void startMotion();
    void stopMotion(bool notifyEnd);
    void step();
    void stepMomentum(double dt);
    bool stepAxis(float& offset, float& velocity, float maximum, float factor, double dt) const;
    float rubberBand(float offset, float maximum, float dimension) const;
    float pageTarget(float offset, float velocity, float page, float maximum) const;
    Point clampedOffset(Point offset) const;
    bool isOutOfRange() const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void applyOffset(Point offset);

    Size contentSize_;
    Size deceleration_{kDecelerationRateNormal, kDecelerationRateNormal};
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceHorizontal_ = false;
    bool alwaysBounceVertical_ = false;
    bool pagingEnabled_ = false;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    bool scrollsToTop_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    const Touch* trackedTouch_ = nullptr;
    Point touchStart_;
    Point dragAnchorTouch_;
    Point dragAnchorOffset_;
    bool dragging_ = false;
    bool caught_ = false;  // a touch stopped the moving content and has not dragged yet
    bool decelerating_ = false;
    Point velocity_;
    struct Sample {
        Point location;
        double time;
    };
    Sample samples_[2] = {};
    int sampleCount_ = 0;

    // Glide to a fixed target (spring-back, paging, animated offset).
    Glide glide_ = Glide::None;
    Point glideFrom_;
    Point glideTo_;
    double glideStart_ = 0;
    double glideDuration_ = 0;

    std::shared_ptr<Timer> timer_;
    double lastStepTime_ = 0;
    uint64_t activity_ = 0;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace platform
