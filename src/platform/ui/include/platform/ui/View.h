#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform {

class ViewController;
class ViewAnimationBlock;
struct ViewAnimationState;

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    static Color clear() { return {}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    bool isClear() const { return a <= 0; }
    bool operator==(const Color&) const = default;
};

// Dump fields of a view, in order, free of third-party types: the app turns them into JSON.
using PropertyValue =
    std::variant<std::nullptr_t, bool, int64_t, double, std::string, std::vector<double>>;
using PropertyList = std::vector<std::pair<std::string, PropertyValue>>;

// A rectangle of the screen in a tree of views, as on the phone platform.
//
// Geometry: `center` is in the superview's coordinates, `bounds` in the view's own (its
// origin is the scroll offset of what the view contains), `transform` applies about the
// centre. `frame` is derived: the bounding box of the transformed bounds in the
// superview's coordinates.
//
// Animation: between ViewAnimation::begin and commit, setting frame, bounds, center, alpha
// or transform changes the model value at once (getters, hit tests and conversions see the
// target) while the presentation value (what is drawn) moves there over time. Renderers
// draw the presentation*() values.
//
// Ownership: a view holds its subviews; the superview link is a plain pointer that the
// superview clears before it goes. Always create views with std::make_shared.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Most derived class name, for dumps ("View", "ImageView", ...; game classes override).
    virtual std::string className() const { return "View"; }
    // Adds the fields of the view-tree dump except "subviews": View adds class,
    // tag, frame, center, bounds, alpha, hidden, transform, userInteraction and, on a
    // controller's root view, controller; subclasses call the base and add their own.
    virtual void describe(PropertyList& out) const;

    // --- Geometry (model values) ---
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);

    // --- Appearance ---
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    // Filled behind the content; clear (alpha 0) by default.
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color);

    int tag() const { return tag_; }
    void setTag(int tag);

    // --- Touch ---
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled);
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled);

    // The deepest visible, interactive view containing `point` (in this view's coordinates),
    // or null. Skips hidden views, views with alpha below 0.01 and views without user
    // interaction, together with their subviews. Later subviews are on top.
    virtual View* hitTest(Point point);
    // Whether `point` (own coordinates) lies inside the bounds.
    virtual bool pointInside(Point point) const;

    // Point conversion between views, through transforms and scroll offsets. A null view
    // means window coordinates (the coordinates of the topmost ancestor's superview).
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    // Maps own (bounds) coordinates to the superview's coordinates.
    AffineTransform transformToSuperview() const;

    // --- Hierarchy ---
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adding a view that has a superview moves it. Adding a view to itself or to one of
    // its descendants is refused (it would form a cycle).
    void addSubview(std::shared_ptr<View> view);
    void insertSubviewAt(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    // This view or the first descendant (depth first, in subview order) with the tag.
    View* viewWithTag(int tag);
    bool isDescendantOfView(const View* view) const;
    // The topmost ancestor (this view when it has no superview).
    View* rootAncestor();

    // The controller whose root view this is, or null.
    ViewController* viewController() const { return viewController_; }

    Responder* nextResponder() const override;

    // --- Presentation (what is drawn at a clock time) ---
    Rect presentationFrame(double time) const;
    Rect presentationBounds(double time) const;
    Point presentationCenter(double time) const;
    float presentationAlpha(double time) const;
    // Includes the horizontal squash of a running flip transition.
    AffineTransform presentationTransform(double time) const;
    AffineTransform presentationTransformToSuperview(double time) const;
    // The subviews to draw: during the first half of a flip transition the ones the view
    // had when the transition began, otherwise subviews().
    const std::vector<std::shared_ptr<View>>& presentationSubviews(double time) const;
    // True while a property animation or transition of this view runs at `time`.
    bool isAnimatingAt(double time) const;

protected:
    // Marks a visible change (renderers redraw when anything changed).
    static void noteVisibleChange();
    // Called after the bounds size changed, so subclasses can place their subviews (inside
    // an animation block their changes animate along).
    virtual void layoutSubviews() {}

private:
    friend class ViewController;
    friend class ViewAnimationBlock;

    void attachSubview(std::shared_ptr<View> view, std::size_t index);
    void detachFromSuperview();
    AffineTransform presentationTransformWithoutFlip(double time) const;
    std::size_t indexOfSubview(const View* view) const;
    bool canAdopt(const View* view) const;
    View* hitTestChildren(Point point);

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    float alpha_ = 1;
    bool hidden_ = false;
    bool clipsToBounds_ = false;
    Color backgroundColor_;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;

    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    ViewController* viewController_ = nullptr;
    std::unique_ptr<ViewAnimationState> animation_;
};

using ViewPtr = std::shared_ptr<View>;

// Redraw bookkeeping for renderers: a counter that every visible change bumps, and
// whether anything moves by itself (animations, frame animations, scroll momentum) at a
// time, so an idle screen needs no redraw.
class DisplayChanges {
public:
    static uint64_t changeCount();
    static void noteChange();
    // True when some animation shows a different picture at `time` than when it stops.
    static bool isAnimating(double time);

    // The earliest time after `drawn` at which some animation shows a different picture
    // than at `drawn`: `drawn` itself while a smooth animation runs, the next picture
    // change of a frame animation; +infinity when nothing moves by itself.
    static double nextChangeAfter(double drawn);

    // Animators register the clock span during which they change the picture by
    // themselves; `until` may be +infinity. Returns an id for endActivity. A smooth
    // animation changes the picture all the time from `from` on.
    static uint64_t beginActivity(double until);
    static uint64_t beginActivity(double from, double until);
    // A frame animation changes the picture only every `period` seconds from `start`,
    // and once more at `until`.
    static uint64_t beginSteppedActivity(double start, double period, double until);
    static void endActivity(uint64_t id);
};

}  // namespace platform
