#pragma once

// Private to the UI layer: the per-view animation records and the open animation blocks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace platform {

// One committed (or still open) animation block: what its did-stop callback needs.
struct AnimationRun {
    std::string context;
    bool hasDelegate = false;
    RunLoop::Target target;
    ViewAnimation::DidStop didStop;
    bool interrupted = false;
    bool committed = false;
    double endTime = 0;
    std::vector<std::weak_ptr<View>> views;
};

// A property moving from `from` to the model value.
template <class T>
struct PropertyAnimation {
    T from{};
    double start = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool pending = true;  // recorded in an open block, timing set at its commit
    std::shared_ptr<AnimationRun> run;

    double end() const { return start + duration; }
    // Curve progress at `time`, 0 before the start (and while pending), 1 at the end.
    double progress(double time) const;
};

struct FlipTransition {
    AnimationTransition kind = AnimationTransition::None;
    double start = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool pending = true;
    std::vector<std::shared_ptr<View>> oldSubviews;
    std::shared_ptr<AnimationRun> run;

    double end() const { return start + duration; }
    double progress(double time) const;
};

struct ViewAnimationState {
    std::optional<PropertyAnimation<Point>> center;
    std::optional<PropertyAnimation<Rect>> bounds;
    std::optional<PropertyAnimation<float>> alpha;
    std::optional<PropertyAnimation<AffineTransform>> transform;
    std::optional<FlipTransition> flip;

    bool empty() const { return !center && !bounds && !alpha && !transform && !flip; }
};

Point interpolate(Point from, Point to, double p);
Rect interpolate(const Rect& from, const Rect& to, double p);
float interpolate(float from, float to, double p);
// Interpolates rotation, scale, shear and translation separately, so a turning view keeps
// its size half way.
AffineTransform interpolate(const AffineTransform& from, const AffineTransform& to, double p);

// The bridge between View setters and the open animation blocks.
class ViewAnimationBlock {
public:
    // Called by a setter before it changes the model value: inside a block this records
    // an animation from `model` (or presentation(), when beginning from the current state);
    // outside, it stops any animation of the property.
    // Returns true when an animation was recorded or stopped (a visible change even if the
    // value stays the same).
    template <class T, class Presentation>
    static bool willChange(View& view,
                           std::optional<PropertyAnimation<T>> ViewAnimationState::*slot,
                           const T& model, Presentation presentation);

    // A view going away forgets the open blocks that mention it.
    static void forget(View* view);
    static ViewAnimationState* state(View& view) { return view.animation_.get(); }
    static ViewAnimationState& ensureState(View& view);

    static bool recording();
    static bool beginsFromCurrentState();
    static std::shared_ptr<AnimationRun> currentRun();
    static void noteView(View& view);
};

}  // namespace platform

#include "platform/core/Clock.h"

namespace platform {

template <class T>
double PropertyAnimation<T>::progress(double time) const {
    if (pending || time <= start) return 0;
    if (duration <= 0 || time >= end() - 1e-9) return 1;
    return animationCurveValue(curve, (time - start) / duration);
}

template <class T, class Presentation>
bool ViewAnimationBlock::willChange(View& view,
                                    std::optional<PropertyAnimation<T>> ViewAnimationState::*slot,
                                    const T& model, Presentation presentation) {
    ViewAnimationState* existing = state(view);
    std::optional<PropertyAnimation<T>>* animation = existing ? &(existing->*slot) : nullptr;
    const bool running = animation && *animation;
    if (!recording()) {
        if (!running) return false;
        if ((*animation)->pending || (*animation)->end() > Clock::now()) {
            (*animation)->run->interrupted = true;
        }
        animation->reset();
        return true;
    }
    auto run = currentRun();
    if (running && (*animation)->run == run) return true;
    PropertyAnimation<T> next;
    next.from = beginsFromCurrentState() ? presentation() : model;
    next.run = run;
    if (running && ((*animation)->pending || (*animation)->end() > Clock::now())) {
        (*animation)->run->interrupted = true;
    }
    ensureState(view).*slot = next;
    noteView(view);
    return true;
}

}  // namespace platform
