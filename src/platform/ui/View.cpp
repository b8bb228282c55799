/*
 * Keeps a tree of views and the geometry, appearance, hit testing and drawn state of each one. A
 * parent owns its children through shared_ptr, back to front, while a child points back with a raw
 * superview_ that the hierarchy methods keep in step. Position is stored as center_, bounds_ and
 * transform_; the frame is computed from them. Setters store the model value at once and report it
 * through noteVisibleChange, and those for animatable properties first consult ViewAnimationBlock.
 * The presentation methods then work out what is drawn at a given time from the animation's start
 * value and the current model value.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "AnimationInternal.h"
#include "platform/core/Clock.h"
#include "platform/core/MainThread.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

// The bounding box, in the superview's coordinates, of a size placed at `center` and
// transformed about it.
Rect boundingFrame(Point center, Size size, const AffineTransform& t) {
    const float hw = size.width / 2;
    const float hh = size.height / 2;
    // Without a transform the corners need not be mapped, so the frame comes straight from centre
    // and size with no min and max over mapped points.
    if (t.isIdentity()) return {center.x - hw, center.y - hh, size.width, size.height};
    // The corners are measured from the centre, so rotation and scale act about the centre and not
    // about the superview's origin.
    const Point corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Point corner : corners) {
        Point p = t.apply(corner);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {center.x + minX, center.y + minY, maxX - minX, maxY - minY};
}

// Moves the middle of the bounds to the origin, applies the transform there, then moves the result
// to the centre. With bounds at (0, 50) sized 100 by 100, centre (200, 200) and no transform, the
// point (0, 50) becomes (-50, -50) and then (150, 150). A larger bounds origin therefore shifts
// the content up or left.
AffineTransform toSuperview(Point center, const Rect& bounds, const AffineTransform& t) {
    return AffineTransform::makeTranslation(-bounds.midX(), -bounds.midY())
        .concat(t)
        .concat(AffineTransform::makeTranslation(center.x, center.y));
}

std::vector<double> rectValues(const Rect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

}  // namespace

View::View() = default;

View::View(const Rect& frame) {
    center_ = frame.center();
    bounds_ = Rect({0, 0}, frame.size);
}

// Children held elsewhere can outlive this view, so their raw superview_ pointers are cleared
// before they dangle. The animation code is told first, while the view's members still exist.
View::~View() {
    ViewAnimationBlock::forget(this);
    for (auto& child : subviews_) {
        if (child->superview_ == this) child->superview_ = nullptr;
    }
}

// Setters call this after storing a new value that affects drawing. Setters for tag and
// interaction flags don't, since nothing on screen depends on them here.
void View::noteVisibleChange() {
    JIGSY_REQUIRE_MAIN_THREAD("A change to a view");
    DisplayChanges::noteChange();
}

// --- Geometry ---

Rect View::frame() const {
    return boundingFrame(center_, bounds_.size, transform_);
}

void View::setFrame(const Rect& frame) {
    Size size = frame.size;
    if (!transform_.isIdentity()) {
        // Find the untransformed size whose transformed bounding box has the frame's size.
        const float a = std::fabs(transform_.a), c = std::fabs(transform_.c);
        const float b = std::fabs(transform_.b), d = std::fabs(transform_.d);
        // The bounding box of a w by h view is |a|w + |c|h wide and |b|w + |d|h high, and this
        // solves the two equations for w and h. With a scale of 2 and a frame of 100 by 50, det is
        // 4 and the size becomes 50 by 25. At 45 degrees all four factors are equal, det is about
        // 0 and no single answer exists, so the frame's own size is kept.
        const float det = a * d - c * b;
        if (std::fabs(det) > 1e-6f) {
            const float w = (frame.size.width * d - c * frame.size.height) / det;
            const float h = (a * frame.size.height - b * frame.size.width) / det;
            // Some boxes can't be reached by any real size. For a turn of 30 degrees and a frame
            // of 100 by 10, h comes out near -83, so the frame's size is used instead.
            if (w >= 0 && h >= 0) size = {w, h};
        }
    }
    setCenter(frame.center());
    // Passing the old origin keeps the content offset; only the size follows the frame. Going
    // through setCenter and setBounds also lets both parts animate inside a block.
    setBounds(Rect(bounds_.origin, size));
}

void View::setBounds(const Rect& bounds) {
    // This must run before bounds_ is overwritten, because the lambda interpolates towards bounds_
    // and would otherwise aim at the new value. The other animatable setters follow the same
    // order.
    const bool stopped =
        ViewAnimationBlock::willChange(*this, &ViewAnimationState::bounds, bounds_,
                                       [this] { return presentationBounds(Clock::now()); });
    // An equal value is normally no change. If an animation was stopped, though, the drawn value
    // may still differ from the model value, so the change has to be reported even when the two
    // model values match.
    if (!stopped && bounds == bounds_) return;
    const bool resized = bounds.size != bounds_.size;
    bounds_ = bounds;
    noteVisibleChange();
    // Layout runs after the new bounds are stored, so an override reads the new size. A change of
    // origin alone, as in scrolling, doesn't lay out again.
    if (resized) layoutSubviews();
}

void View::setCenter(Point center) {
    const bool stopped =
        ViewAnimationBlock::willChange(*this, &ViewAnimationState::center, center_,
                                       [this] { return presentationCenter(Clock::now()); });
    if (!stopped && center == center_) return;
    center_ = center;
    noteVisibleChange();
}

void View::setTransform(const AffineTransform& transform) {
    const bool stopped = ViewAnimationBlock::willChange(
        *this, &ViewAnimationState::transform, transform_,
        [this] { return presentationTransformWithoutFlip(Clock::now()); });
    if (!stopped && transform == transform_) return;
    transform_ = transform;
    noteVisibleChange();
}

// --- Appearance ---

void View::setAlpha(float alpha) {
    // Clamping comes before the comparison, so setting 1.5 on an opaque view counts as setting 1
    // and changes nothing.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    const bool stopped =
        ViewAnimationBlock::willChange(*this, &ViewAnimationState::alpha, alpha_,
                                       [this] { return presentationAlpha(Clock::now()); });
    if (!stopped && alpha == alpha_) return;
    alpha_ = alpha;
    noteVisibleChange();
}

void View::setHidden(bool hidden) {
    // Hiding has no animation step: it takes effect at once, even between begin and commit.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    noteVisibleChange();
}

void View::setClipsToBounds(bool clips) {
    if (clips == clipsToBounds_) return;
    clipsToBounds_ = clips;
    noteVisibleChange();
}

void View::setBackgroundColor(Color color) {
    if (color == backgroundColor_) return;
    backgroundColor_ = color;
    noteVisibleChange();
}

void View::setTag(int tag) {
    tag_ = tag;
}

void View::setUserInteractionEnabled(bool enabled) {
    userInteractionEnabled_ = enabled;
}

void View::setMultipleTouchEnabled(bool enabled) {
    multipleTouchEnabled_ = enabled;
}

// --- Hit testing and conversion ---

View* View::hitTest(Point point) {
    // The test reads model values, not presentation values. A view fading to 0 stops taking
    // touches as soon as its alpha is set, while it can still be seen. Refusing here also shuts
    // out the whole subtree.
    if (hidden_ || alpha_ < 0.01f || !userInteractionEnabled_) return nullptr;
    // Children are searched only when the point lies within this view, so a part of a child that
    // sticks out of its parent can't be hit, whether or not the parent clips.
    if (!pointInside(point)) return nullptr;
    // The last subview is the frontmost, so walking backwards finds the view on top first. If no
    // child takes the point, this view does.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& child = **it;
        const AffineTransform toChild = child.transformToSuperview();
        // A view squashed to nothing (scale 0) covers no point.
        if (toChild.a * toChild.d - toChild.b * toChild.c == 0) continue;
        Point local = toChild.inverted().apply(point);
        if (View* hit = child.hitTest(local)) return hit;
    }
    return this;
}

bool View::pointInside(Point point) const {
    return bounds_.contains(point);
}

AffineTransform View::transformToSuperview() const {
    return toSuperview(center_, bounds_, transform_);
}

namespace {

// Chains the transforms from the view up through its topmost ancestor, including that ancestor's
// own. The result is thus in the space the window is placed in, not in the window's bounds. A null
// view gives the identity.
AffineTransform transformToWindow(const View* view) {
    AffineTransform total;
    for (const View* v = view; v; v = v->superview())
        total = total.concat(v->transformToSuperview());
    return total;
}

}  // namespace

// Both conversions go through the space outside the topmost view, and a null view stands for that
// space. Two views need no direct relation, only topmost ancestors placed in the same space.
Point View::convertPointToView(Point point, const View* view) const {
    Point inWindow = transformToWindow(this).apply(point);
    return view ? transformToWindow(view).inverted().apply(inWindow) : inWindow;
}

Point View::convertPointFromView(Point point, const View* view) const {
    Point inWindow = view ? transformToWindow(view).apply(point) : point;
    return transformToWindow(this).inverted().apply(inWindow);
}

namespace {

// All four corners are mapped because a rotation can make any of them the extreme one. A 10 by 10
// rect turned by 45 degrees yields a box about 14.1 on each side.
Rect boundingBoxOf(const Rect& rect, const std::function<Point(Point)>& map) {
    const Point corners[4] = {rect.origin,
                              {rect.maxX(), rect.minY()},
                              {rect.maxX(), rect.maxY()},
                              {rect.minX(), rect.maxY()}};
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Point corner : corners) {
        Point p = map(corner);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    return boundingBoxOf(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    return boundingBoxOf(rect, [&](Point p) { return convertPointFromView(p, view); });
}

// --- Hierarchy ---

bool View::canAdopt(const View* view) const {
    // Refuses null, the view itself and its ancestors. Adopting an ancestor would close a loop:
    // walks up superview_ would not end, and the shared_ptr owners would keep each other alive.
    return view && view != this && !isDescendantOfView(view);
}

// Returns the number of subviews when the view is not among them, and callers test for that value.
std::size_t View::indexOfSubview(const View* view) const {
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i].get() == view) return i;
    }
    return subviews_.size();
}

void View::attachSubview(std::shared_ptr<View> view, std::size_t index) {
    // An index past the end means the front: 9 in a list of three becomes 3.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
    // The pointer argument has been moved from by now, so the view is reached through its slot in
    // the list.
    subviews_[index]->superview_ = this;
    noteVisibleChange();
}

void View::detachFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    std::size_t index = parent->indexOfSubview(this);
    superview_ = nullptr;
    if (index < parent->subviews_.size()) {
        // The caller holds a reference, so erasing does not destroy this view.
        parent->subviews_.erase(parent->subviews_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    noteVisibleChange();
}

void View::addSubview(std::shared_ptr<View> view) {
    if (!canAdopt(view.get())) return;
    view->detachFromSuperview();
    attachSubview(std::move(view), subviews_.size());
}

// The index counts positions after the view has left its old place. With A, B, C, inserting A at 2
// first leaves B, C and then gives B, C, A.
void View::insertSubviewAt(std::shared_ptr<View> view, std::size_t index) {
    if (!canAdopt(view.get())) return;
    view->detachFromSuperview();
    attachSubview(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    if (!canAdopt(view.get()) || view.get() == sibling) return;
    view->detachFromSuperview();
    // The sibling is looked up after detaching, since removing the view may shift it. Putting A
    // above B in A, B, C leaves B at 0, inserts at 1 and gives B, A, C. A sibling that isn't a
    // child here sends the view to the front.
    std::size_t index = indexOfSubview(sibling);
    attachSubview(std::move(view), index < subviews_.size() ? index + 1 : subviews_.size());
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    if (!canAdopt(view.get()) || view.get() == sibling) return;
    view->detachFromSuperview();
    std::size_t index = indexOfSubview(sibling);
    attachSubview(std::move(view), index < subviews_.size() ? index : subviews_.size());
}

void View::bringSubviewToFront(const View* view) {
    std::size_t index = indexOfSubview(view);
    if (index >= subviews_.size() || index + 1 == subviews_.size()) return;
    // This copy keeps the view alive between the erase and the reinsertion, as the list may hold
    // the last reference.
    auto keep = subviews_[index];
    subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(index));
    subviews_.push_back(std::move(keep));
    noteVisibleChange();
}

void View::sendSubviewToBack(const View* view) {
    std::size_t index = indexOfSubview(view);
    // Index 0 covers both a view already at the back and an empty list, where not found is also 0.
    if (index == 0 || index >= subviews_.size()) return;
    auto keep = subviews_[index];
    subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(index));
    subviews_.insert(subviews_.begin(), std::move(keep));
    noteVisibleChange();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    std::size_t index = parent->indexOfSubview(this);
    superview_ = nullptr;
    // Reported before the erase, unlike in detachFromSuperview, because here nobody is known to
    // hold another reference.
    noteVisibleChange();
    if (index < parent->subviews_.size()) {
        // May destroy this view: nothing below touches it.
        parent->subviews_.erase(parent->subviews_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// Searches depth first, starting with this view, and returns the first match, so with duplicate
// tags a parent wins over its children and a rear subtree over one in front.
View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    for (auto& child : subviews_) {
        if (View* found = child->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// A view counts as its own descendant; canAdopt relies on the walk reaching every ancestor.
bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

View* View::rootAncestor() {
    View* v = this;
    while (v->superview_)
        v = v->superview_;
    return v;
}

// A controller's view passes events to the controller first, whose own nextResponder continues at
// this view's superview.
Responder* View::nextResponder() const {
    if (viewController_) return viewController_;
    return superview_;
}

// --- Dump ---

void View::describe(PropertyList& out) const {
    // The dump reports model values, so during an animation it shows the targets and not what is
    // drawn.
    const Rect f = frame();
    const AffineTransform& t = transform_;
    out.emplace_back("class", className());
    out.emplace_back("tag", static_cast<int64_t>(tag_));
    out.emplace_back("frame", rectValues(f));
    out.emplace_back("center", std::vector<double>{center_.x, center_.y});
    out.emplace_back("bounds", rectValues(bounds_));
    out.emplace_back("alpha", static_cast<double>(alpha_));
    out.emplace_back("hidden", hidden_);
    out.emplace_back("transform", std::vector<double>{t.a, t.b, t.c, t.d, t.tx, t.ty});
    out.emplace_back("userInteraction", userInteractionEnabled_);
    if (viewController_) out.emplace_back("controller", viewController_->className());
}

// --- Presentation ---

Point View::presentationCenter(double time) const {
    const ViewAnimationState* st = animation_.get();
    if (!st || !st->center) return center_;
    // The animation stores only its start; the target is the live model value. The other
    // presentation getters work the same way.
    return interpolate(st->center->from, center_, st->center->progress(time));
}

Rect View::presentationBounds(double time) const {
    const ViewAnimationState* st = animation_.get();
    if (!st || !st->bounds) return bounds_;
    return interpolate(st->bounds->from, bounds_, st->bounds->progress(time));
}

float View::presentationAlpha(double time) const {
    const ViewAnimationState* st = animation_.get();
    if (!st || !st->alpha) return alpha_;
    return interpolate(st->alpha->from, alpha_, st->alpha->progress(time));
}

// setTransform takes its starting value from here, so the squash of a running flip doesn't end up
// in a transform animation.
AffineTransform View::presentationTransformWithoutFlip(double time) const {
    const ViewAnimationState* st = animation_.get();
    if (!st || !st->transform) return transform_;
    return interpolate(st->transform->from, transform_, st->transform->progress(time));
}

AffineTransform View::presentationTransform(double time) const {
    AffineTransform t = presentationTransformWithoutFlip(time);
    const ViewAnimationState* st = animation_.get();
    if (!st || !st->flip) return t;
    // The width factor |1 - 2p| runs from 1 at p = 0 through 0.5 at 0.25 to its floor of 0.001 at
    // the middle, then back to 1. The floor keeps the scale from reaching 0, which would have no
    // inverse. The squash comes before t, so it follows the view's own horizontal axis.
    const double p = st->flip->progress(time);
    if (p >= 1) return t;
    // Squash to the vertical centre line and back out again.
    const float squash = static_cast<float>(std::max(std::fabs(1.0 - 2.0 * p), 0.001));
    return AffineTransform::makeScale(squash, 1).concat(t);
}

Rect View::presentationFrame(double time) const {
    return boundingFrame(presentationCenter(time), presentationBounds(time).size,
                         presentationTransform(time));
}

AffineTransform View::presentationTransformToSuperview(double time) const {
    return toSuperview(presentationCenter(time), presentationBounds(time),
                       presentationTransform(time));
}

const std::vector<std::shared_ptr<View>>& View::presentationSubviews(double time) const {
    const ViewAnimationState* st = animation_.get();
    // The old content gives way at the halfway point, when the view is squashed to almost nothing,
    // so the swap isn't seen. The result is a reference to a live list and must not be kept across
    // changes to the flip or the subviews.
    if (st && st->flip && st->flip->progress(time) < 0.5) return st->flip->oldSubviews;
    return subviews_;
}

bool View::isAnimatingAt(double time) const {
    const ViewAnimationState* st = animation_.get();
    if (!st) return false;
    // A pending animation counts as running whatever its end time. Otherwise the end is exclusive:
    // at exactly end() it has finished.
    auto runs = [time](const auto& animation) {
        return animation && (animation->pending || time < animation->end());
    };
    return runs(st->center) || runs(st->bounds) || runs(st->alpha) || runs(st->transform) ||
           runs(st->flip);
}

}  // namespace platform
