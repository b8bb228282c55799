/*
 * Times view animations that are recorded in blocks, computes their intermediate values, and
 * tracks when the picture has to be redrawn. ViewAnimation::begin() pushes a block with a fresh
 * AnimationRun; animations recorded while it is open carry that run and stay pending until
 * commit() gives them a start, duration and curve. commit() also registers the time span with
 * DisplayChanges and posts finishRun(), which removes the run's animations and calls the delegate.
 * The stack of open blocks belongs to the main thread, while the redraw bookkeeping uses a mutex
 * and an atomic counter.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>

#include "AnimationInternal.h"
#include "platform/core/Clock.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunLoop.h"

namespace platform {

// --- Curves ---

namespace {

// y of the cubic Bezier from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2),
// at the parameter whose x is `x` (the timing functions of the platform's animations).
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    // One coordinate of the curve at parameter s. The end points are 0 and 1, so the first Bezier
    // term vanishes and the last is just s cubed.
    auto coordinate = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // x(s) is monotonic for these curves, so bisection finds s reliably.
    double lo = 0, hi = 1, s = x;
    // Each round halves the interval, so 60 rounds leave a width of 2^-60, far finer than any
    // frame can show.
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (coordinate(x1, x2, s) < x) {
            lo = s;
        } else {
            hi = s;
        }
    }
    // The parameter found from x now gives y. For EaseInOut at x = 0.5, s is 0.5 and y = 0.375 +
    // 0.125 = 0.5.
    return coordinate(y1, y2, s);
}

}  // namespace

double animationCurveValue(AnimationCurve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // The ends are returned exactly; bisection would only come close to them.
    if (t == 0 || t == 1) return t;
    switch (curve) {
        case AnimationCurve::Linear:
            return t;
        case AnimationCurve::EaseIn:
            return cubicBezier(0.42, 0, 1, 1, t);
        case AnimationCurve::EaseOut:
            return cubicBezier(0, 0, 0.58, 1, t);
        case AnimationCurve::EaseInOut:
            return cubicBezier(0.42, 0, 0.58, 1, t);
    }
    // Reached only when the value matches none of the cases; it then behaves as linear.
    return t;
}

// --- Interpolation ---

Point interpolate(Point from, Point to, double p) {
    return {interpolate(from.x, to.x, p), interpolate(from.y, to.y, p)};
}

Rect interpolate(const Rect& from, const Rect& to, double p) {
    return {interpolate(from.origin, to.origin, p),
            Size{interpolate(from.size.width, to.size.width, p),
                 interpolate(from.size.height, to.size.height, p)}};
}

// Values of p outside 0 to 1 give the nearer end, and the ends come back bit for bit, without
// rounding. Between them the difference is taken in double: 10 to 20 at 0.25 gives 12.5.
float interpolate(float from, float to, double p) {
    if (p <= 0) return from;
    if (p >= 1) return to;
    return static_cast<float>(from + (static_cast<double>(to) - from) * p);
}

namespace {

// A transform as rotation * [sx m; 0 sy] plus translation.
struct Decomposed {
    double angle, sx, shear, sy, tx, ty;
};

// The first column (a, b) gives the angle and the x scale; turning the second column back by that
// angle leaves shear and y scale. For a = 0, b = 2, c = -2, d = 0 this yields a quarter turn, sx =
// 2, shear = 0 and sy = 2. sx is never negative, so a mirrored transform shows up as a negative
// sy.
Decomposed decompose(const AffineTransform& t) {
    const double sx = std::hypot(t.a, t.b);
    // A first column of zero length has no direction; the angle is then taken as 0.
    const double angle = sx > 0 ? std::atan2(t.b, t.a) : 0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    return {angle, sx, t.c * cs + t.d * sn, -t.c * sn + t.d * cs, t.tx, t.ty};
}

}  // namespace

// Mixes angle, scales and shear instead of the matrix entries. Mixing entries from the identity to
// a half turn would give a = d = 0 midway and collapse the view to a point; here it is a quarter
// turn at full size.
AffineTransform interpolate(const AffineTransform& from, const AffineTransform& to, double p) {
    if (p <= 0) return from;
    if (p >= 1) return to;
    const Decomposed f = decompose(from), g = decompose(to);
    // Both angles lie within -pi to pi, so the difference is at most one full turn and a single
    // correction is enough. From 170 to -170 degrees the difference is -340, which becomes +20.
    double turn = g.angle - f.angle;
    // The shorter way round.
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    auto mix = [p](double a, double b) { return a + (b - a) * p; };
    const double angle = f.angle + turn * p;
    const double sx = mix(f.sx, g.sx), shear = mix(f.shear, g.shear), sy = mix(f.sy, g.sy);
    const double cs = std::cos(angle), sn = std::sin(angle);
    // Multiplies the mixed parts back together in the layout decompose() took apart, so the two
    // must change together.
    return {static_cast<float>(sx * cs),
            static_cast<float>(sx * sn),
            static_cast<float>(shear * cs - sy * sn),
            static_cast<float>(shear * sn + sy * cs),
            static_cast<float>(mix(f.tx, g.tx)),
            static_cast<float>(mix(f.ty, g.ty))};
}

double FlipTransition::progress(double time) const {
    // Tested before the duration, so a flip still waiting for its commit or its delay stays at 0
    // even when the duration is 0.
    if (pending || time <= start) return 0;
    // The zero duration must be caught before the division below. The tolerance lets a frame that
    // falls a rounding error short of the end count as finished.
    if (duration <= 0 || time >= end() - 1e-9) return 1;
    return animationCurveValue(curve, (time - start) / duration);
}

// --- Open blocks ---

namespace {

// Settings collected between begin() and commit(). The view pointers do not own their views, so
// ViewAnimationBlock::forget() has to remove a view that goes away; the old subviews are owned and
// stay alive for the flip.
struct OpenBlock {
    std::shared_ptr<AnimationRun> run;
    double duration = 0.2;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool beginsFromCurrentState = false;
    std::vector<View*> views;  // views with changes; forgotten when they go
    View* flipContainer = nullptr;
    AnimationTransition flipKind = AnimationTransition::None;
    std::vector<std::shared_ptr<View>> flipOldSubviews;
};

// Animation blocks are a main-thread affair, like the views they change.
std::vector<OpenBlock>& openBlocks() {
    // The last element is the innermost block, which is the one that setters and recording use.
    static std::vector<OpenBlock> blocks;
    return blocks;
}

bool& animationsEnabled() {
    static bool enabled = true;
    return enabled;
}

// Null outside any block. The pointer must not be kept across begin() or commit(), which grow and
// shrink the vector.
OpenBlock* currentBlock() {
    auto& blocks = openBlocks();
    return blocks.empty() ? nullptr : &blocks.back();
}

template <class Animation>
bool startPending(std::optional<Animation>& animation, const std::shared_ptr<AnimationRun>& run,
                  double start, double duration, AnimationCurve curve) {
    // Only an animation recorded by this very run is started. One that belongs to another block
    // keeps its timing, and one already started is not started again.
    if (!animation || animation->run != run || !animation->pending) return false;
    animation->start = start;
    animation->duration = duration;
    animation->curve = curve;
    animation->pending = false;
    return true;
}

template <class Animation>
void clearFinished(std::optional<Animation>& animation, const AnimationRun* run) {
    // The run is compared because a newer animation may have taken this slot meanwhile; it must
    // outlive the end of the older run.
    if (animation && animation->run.get() == run) animation.reset();
}

void finishRun(const std::shared_ptr<AnimationRun>& run, uint64_t activity) {
    // Zero means that commit() opened no activity; real ids start at 1.
    if (activity) DisplayChanges::endActivity(activity);
    for (auto& weak : run->views) {
        // The run holds its views weakly, so a view may have been destroyed while it was
        // animating.
        auto view = weak.lock();
        if (!view) continue;
        ViewAnimationState* st = ViewAnimationBlock::state(*view);
        if (!st) continue;
        clearFinished(st->center, run.get());
        clearFinished(st->bounds, run.get());
        clearFinished(st->alpha, run.get());
        clearFinished(st->transform, run.get());
        clearFinished(st->flip, run.get());
    }
    run->views.clear();
    // Removing the animation state can alter what is drawn, so one more change is counted.
    DisplayChanges::noteChange();
    if (run->hasDelegate && run->didStop) {
        // The delegate is called last, when the run's animations are already cleared, and not at
        // all if its target is gone. Its flag is false when the run was interrupted.
        if (run->target.lock()) run->didStop(run->context, !run->interrupted);
    }
}

}  // namespace

bool ViewAnimationBlock::recording() {
    // With animations switched off a block can still be open, but nothing is to be recorded in it.
    // commit() then finds nothing to start and only a delegate is still called.
    return currentBlock() && animationsEnabled();
}

bool ViewAnimationBlock::beginsFromCurrentState() {
    OpenBlock* block = currentBlock();
    return block && block->beginsFromCurrentState;
}

std::shared_ptr<AnimationRun> ViewAnimationBlock::currentRun() {
    OpenBlock* block = currentBlock();
    return block ? block->run : nullptr;
}

void ViewAnimationBlock::noteView(View& view) {
    OpenBlock* block = currentBlock();
    if (!block) return;
    // Keeps each view once, so that commit() handles it once however many of its properties
    // changed.
    if (std::find(block->views.begin(), block->views.end(), &view) == block->views.end()) {
        block->views.push_back(&view);
    }
}

ViewAnimationState& ViewAnimationBlock::ensureState(View& view) {
    // The state is allocated on first need; code that only looks must allow for a view without
    // one.
    if (!view.animation_) view.animation_ = std::make_unique<ViewAnimationState>();
    return *view.animation_;
}

void ViewAnimationBlock::forget(View* view) {
    // Goes through all open blocks, not just the innermost, because an outer block may have noted
    // the view before a nested one began.
    for (auto& block : openBlocks()) {
        std::erase(block.views, view);
        if (block.flipContainer == view) {
            block.flipContainer = nullptr;
            block.flipOldSubviews.clear();
        }
    }
}

// --- ViewAnimation ---

void ViewAnimation::begin(std::string context) {
    JIGSY_REQUIRE_MAIN_THREAD("A view animation");
    OpenBlock block;
    // A nested block starts with the outer block's timing as it stands now; later changes to the
    // outer one do not reach it. Delegate and transition are not inherited.
    if (OpenBlock* outer = currentBlock()) {
        block.duration = outer->duration;
        block.delay = outer->delay;
        block.curve = outer->curve;
        block.beginsFromCurrentState = outer->beginsFromCurrentState;
    }
    block.run = std::make_shared<AnimationRun>();
    block.run->context = std::move(context);
    openBlocks().push_back(std::move(block));
}

bool ViewAnimation::isInsideBlock() {
    return currentBlock() != nullptr;
}

void ViewAnimation::setDuration(double seconds) {
    // Negative times count as 0. Outside a block this setter, like those below, does nothing.
    if (OpenBlock* block = currentBlock()) block->duration = std::max(0.0, seconds);
}

void ViewAnimation::setDelay(double seconds) {
    if (OpenBlock* block = currentBlock()) block->delay = std::max(0.0, seconds);
}

void ViewAnimation::setCurve(AnimationCurve curve) {
    if (OpenBlock* block = currentBlock()) block->curve = curve;
}

void ViewAnimation::setBeginsFromCurrentState(bool fromCurrent) {
    if (OpenBlock* block = currentBlock()) block->beginsFromCurrentState = fromCurrent;
}

void ViewAnimation::setDelegate(RunLoop::Target target, DidStop didStop) {
    OpenBlock* block = currentBlock();
    if (!block) return;
    // Stored in the run rather than the block, because the block ends with commit() while the run
    // lives until the animation finishes. The flag also makes commit() post a completion when
    // nothing animates.
    block->run->hasDelegate = true;
    block->run->target = std::move(target);
    block->run->didStop = std::move(didStop);
}

void ViewAnimation::setTransition(AnimationTransition transition, std::shared_ptr<View> container,
                                  bool /*cache*/) {
    OpenBlock* block = currentBlock();
    if (!block || !container || !animationsEnabled()) return;
    block->flipKind = transition;
    // None withdraws a transition set earlier in the same block.
    block->flipContainer = transition == AnimationTransition::None ? nullptr : container.get();
    // The old content is captured at this moment, so the transition must be set before the block
    // changes the container's subviews.
    block->flipOldSubviews =
        block->flipContainer ? container->subviews() : std::vector<std::shared_ptr<View>>{};
}

void ViewAnimation::setAnimationsEnabled(bool enabled) {
    // One switch for all blocks. commit() does not read it, so animations already recorded or
    // running go on.
    animationsEnabled() = enabled;
}

bool ViewAnimation::areAnimationsEnabled() {
    return animationsEnabled();
}

void ViewAnimation::commit() {
    JIGSY_REQUIRE_MAIN_THREAD("A view animation");
    auto& blocks = openBlocks();
    if (blocks.empty()) return;
    // Taken off the stack first, so that the enclosing block, if there is one, is the current one
    // again.
    OpenBlock block = std::move(blocks.back());
    blocks.pop_back();

    const double now = Clock::now();
    const double start = now + block.delay;
    const auto& run = block.run;
    bool animates = false;
    for (View* view : block.views) {
        ViewAnimationState* st = ViewAnimationBlock::state(*view);
        if (!st) continue;
        bool started = startPending(st->center, run, start, block.duration, block.curve);
        // Uses |= rather than ||, since short-circuiting would leave the remaining properties
        // pending once one had started.
        started |= startPending(st->bounds, run, start, block.duration, block.curve);
        started |= startPending(st->alpha, run, start, block.duration, block.curve);
        started |= startPending(st->transform, run, start, block.duration, block.curve);
        if (!started) continue;
        animates = true;
        run->views.push_back(view->weak_from_this());
    }
    if (block.flipContainer) {
        View& container = *block.flipContainer;
        FlipTransition flip;
        flip.kind = block.flipKind;
        flip.start = start;
        flip.duration = block.duration;
        flip.curve = block.curve;
        flip.pending = false;
        flip.oldSubviews = std::move(block.flipOldSubviews);
        flip.run = run;
        ViewAnimationState& st = ViewAnimationBlock::ensureState(container);
        // A flip still under way on this container is replaced, and its delegate will be told that
        // it did not finish. Its own finishRun() later leaves the new flip alone, because the runs
        // differ.
        if (st.flip && st.flip->end() > now) st.flip->run->interrupted = true;
        st.flip = std::move(flip);
        run->views.push_back(container.weak_from_this());
        animates = true;
        DisplayChanges::noteChange();
    }

    run->committed = true;
    // With a delay of 0.1 and a duration of 0.3, a commit at 5.0 starts at 5.1, ends at 5.4 and
    // posts the completion 0.4 ahead.
    run->endTime = animates ? start + block.duration : now;
    const uint64_t activity = animates ? DisplayChanges::beginActivity(start, run->endTime) : 0;
    // Nothing to clear and nobody to tell, so no completion is posted.
    if (!animates && !run->hasDelegate) return;
    // Even without animation the delegate is called through the run loop. The lambda shares
    // ownership of the run and keeps it alive until then.
    RunLoop::main().postAfterDelay(animates ? block.delay + block.duration : 0,
                                   [run, activity] { finishRun(run, activity); });
}

// --- Redraw bookkeeping ---

namespace {

// Starts at 1, so a reader whose remembered count is 0 sees a change at once.
std::atomic<uint64_t> g_changeCount{1};

// One animator's span; `period` 0 means it changes the picture continuously.
struct Activity {
    double from;
    double until;
    double period;
};

struct Activities {
    std::mutex mutex;
    std::map<uint64_t, Activity> spans;
    // Zero is never handed out, which lets commit() use it for "no activity".
    uint64_t nextId = 1;
};

Activities& activities() {
    static Activities a;
    return a;
}

// When `activity` next changes the picture after `drawn`; +infinity when it no longer does.
double nextChange(const Activity& activity, double drawn) {
    if (activity.until <= drawn) return std::numeric_limits<double>::infinity();
    // During a delay nothing moves, so the next change is the start itself.
    if (activity.from > drawn) return activity.from;
    // A continuous animator is due again at once, which is expressed by returning the drawn time.
    if (activity.period <= 0) return drawn;
    // The same small epsilon as the frame animation's picture choice keeps a change
    // exactly on its due time.
    const double steps = std::floor((drawn - activity.from) / activity.period + 1e-9) + 1;
    // From 10 with period 0.5, drawn at 10.7: floor(1.4) + 1 = 2 steps, so the next change is at
    // 11. If the span ends at 10.9, that end is returned instead.
    return std::min(activity.until, activity.from + steps * activity.period);
}

uint64_t addActivity(const Activity& activity) {
    auto& a = activities();
    uint64_t id = 0;
    {
        std::lock_guard lock(a.mutex);
        id = a.nextId++;
        a.spans[id] = activity;
    }
    DisplayChanges::noteChange();
    return id;
}

}  // namespace

uint64_t DisplayChanges::changeCount() {
    return g_changeCount.load(std::memory_order_relaxed);
}

void DisplayChanges::noteChange() {
    // Relaxed order is enough for a bare counter: it says that something changed and does not
    // publish other data.
    g_changeCount.fetch_add(1, std::memory_order_relaxed);
}

bool DisplayChanges::isAnimating(double time) {
    auto& a = activities();
    std::lock_guard lock(a.mutex);
    for (const auto& [id, span] : a.spans) {
        // Only the end is tested, so a span whose delay is still running counts as animating too.
        if (span.until > time) return true;
    }
    return false;
}

double DisplayChanges::nextChangeAfter(double drawn) {
    auto& a = activities();
    std::lock_guard lock(a.mutex);
    // Stays infinite when no span has a change left.
    double next = std::numeric_limits<double>::infinity();
    for (const auto& [id, span] : a.spans)
        next = std::min(next, nextChange(span, drawn));
    return next;
}

uint64_t DisplayChanges::beginActivity(double until) {
    // Minus infinity means already under way. With period 0, nextChange() returns before it would
    // calculate with that value.
    return addActivity({-std::numeric_limits<double>::infinity(), until, 0});
}

uint64_t DisplayChanges::beginActivity(double from, double until) {
    return addActivity({from, until, 0});
}

uint64_t DisplayChanges::beginSteppedActivity(double start, double period, double until) {
    // A negative period becomes 0 and so means continuous change.
    return addActivity({start, until, std::max(0.0, period)});
}

void DisplayChanges::endActivity(uint64_t id) {
    auto& a = activities();
    {
        std::lock_guard lock(a.mutex);
        // An unknown or already ended id erases nothing, though a change is still counted.
        a.spans.erase(id);
    }
    noteChange();
}

}  // namespace platform
