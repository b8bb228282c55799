#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/RunLoop.h"

namespace platform {

class View;

// The phone platform's curve values.
enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

enum class AnimationTransition { None = 0, FlipFromLeft = 1, FlipFromRight = 2 };

// Progress (0..1) of a curve at linear progress `t` (0..1, clamped).
double animationCurveValue(AnimationCurve curve, double t);

// Block-less view animations, as on the phone platform:
//
//   ViewAnimation::begin("fade");
//   ViewAnimation::setDuration(1.3);
//   ViewAnimation::setDelegate(weak_from_this(), [this](const std::string&, bool) {...});
//   view->setAlpha(0);
//   ViewAnimation::commit();
//
// Changes to frame, bounds, center, alpha and transform between begin and commit animate:
// the model value changes at once, the presentation value follows on the clock from the
// commit (plus the delay). Blocks nest; an inner block starts with the settings of the one
// around it. A new animation of a property that is already animating replaces it: with
// beginsFromCurrentState it starts from where the view is drawn now, otherwise from the
// value the property had before the change (the old animation's target). A change made outside any
// block stops that property's animation.
//
// The did-stop callback runs on the main run loop at exactly commit + delay + duration,
// after the final values are in place, with `finished` false when some of the block's
// animations were replaced or stopped before their end. A block without animations calls
// it on the next run-loop turn.
class ViewAnimation {
public:
    using DidStop = std::function<void(const std::string& context, bool finished)>;

    static void begin(std::string context = {});
    static void commit();
    // Whether begin has been called without its commit.
    static bool isInsideBlock();

    // Default 0.2 s.
    static void setDuration(double seconds);
    static void setDelay(double seconds);
    // Default ease in-out.
    static void setCurve(AnimationCurve curve);
    static void setBeginsFromCurrentState(bool fromCurrent);
    // The callback never runs once `target` has gone.
    static void setDelegate(RunLoop::Target target, DidStop didStop);
    // A flip of `container` around its vertical centre line: its old content squashes to
    // the line during the first half, then the new content (the subviews after the block's
    // changes) unfolds from it.
    static void setTransition(AnimationTransition transition, std::shared_ptr<View> container,
                              bool cache = true);
    // With animations disabled, changes inside blocks apply at once (the callback still runs).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
};

}  // namespace platform
