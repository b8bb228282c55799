/*
 * Checks the geometry and the tree rules of views: hit testing, frames under transforms, point
 * conversion, subview order, parent links and the display change counter. Each test builds a small
 * tree, changes one thing and compares the result with numbers worked out by hand. No touches are
 * sent; hitTest and the convert functions are called directly.
 */
#include <cmath>
#include <numbers>

#include "UiTestSupport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

using namespace platform;
using uitest::VirtualTimeTest;

namespace {

class ViewTest : public VirtualTimeTest {};

// Rotations by a float value of pi leave small rounding errors, so converted points are compared
// within a thousandth.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

}  // namespace

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViewsWithTheirSubviews) {
    struct Case {
        const char* name;
        void (*change)(View& middle);
        bool middleHit;  // false: the hit falls through to the root
    };
    // The two alpha rows pin the limit from both sides: 0.01 still takes hits and 0.009 does not.
    const Case cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"alpha 0.01 still hits", [](View& v) { v.setAlpha(0.01f); }, true},
        {"alpha 0.009", [](View& v) { v.setAlpha(0.009f); }, false},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case keeps one change from leaking into the next.
        auto root = std::make_shared<View>(Rect(0, 0, 300, 300));
        auto middle = std::make_shared<View>(Rect(50, 50, 100, 100));
        auto leaf = std::make_shared<View>(Rect(10, 10, 20, 20));
        root->addSubview(middle);
        middle->addSubview(leaf);
        // Just the middle view is changed. When the leaf then stops being hit, it is because its
        // parent was skipped.
        c.change(*middle);
        // A point on the leaf (60..80 in root) and one on the middle outside the leaf.
        EXPECT_EQ(root->hitTest({65, 65}), c.middleHit ? leaf.get() : root.get());
        EXPECT_EQ(root->hitTest({120, 120}), c.middleHit ? middle.get() : root.get());
    }
}

TEST_F(ViewTest, HitTestPrefersLaterSubviewsAndStaysInsideBounds) {
    auto root = std::make_shared<View>(Rect(0, 0, 300, 300));
    auto below = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto above = std::make_shared<View>(Rect(50, 50, 100, 100));
    root->addSubview(below);
    root->addSubview(above);
    // (75, 75) lies in both views, so the order among the subviews alone decides.
    EXPECT_EQ(root->hitTest({75, 75}), above.get());
    root->bringSubviewToFront(below.get());
    EXPECT_EQ(root->hitTest({75, 75}), below.get());
    // Right and bottom edges are outside; a child sticking out of its parent is not hit there.
    EXPECT_EQ(root->hitTest({300, 10}), nullptr);
    // In root coordinates the child covers x 90 to 140, but its parent ends at 100. So x 120 falls
    // through to the root while x 95 hits the child. At y 10 the other view, which starts at y 50,
    // is not involved.
    auto child = std::make_shared<View>(Rect(90, 0, 50, 50));
    below->addSubview(child);
    EXPECT_EQ(root->hitTest({120, 10}), root.get());
    EXPECT_EQ(root->hitTest({95, 10}), child.get());
    // An image view does not take touches by default.
    auto image = std::make_shared<ImageView>(Rect(200, 200, 50, 50));
    root->addSubview(image);
    EXPECT_EQ(root->hitTest({210, 210}), root.get());
}

TEST_F(ViewTest, HitTestFollowsTransforms) {
    auto root = std::make_shared<View>(Rect(0, 0, 400, 400));
    auto box = std::make_shared<View>(Rect(100, 100, 100, 20));  // centre (150, 110)
    root->addSubview(box);
    box->setTransform(AffineTransform::makeRotation(std::numbers::pi_v<float> / 2));
    // Rotated a quarter turn about its centre it now covers x 140..160, y 60..160.
    EXPECT_EQ(root->hitTest({150, 70}), box.get());
    // This point was inside the box before the turn, so a test against the old frame would fail
    // here.
    EXPECT_EQ(root->hitTest({190, 110}), root.get());
    // Replaces the rotation and does not add to it. Doubled about the centre, the box covers x 50
    // to 250 and y 90 to 130, so y 135 misses.
    box->setTransform(AffineTransform::makeScale(2, 2));
    EXPECT_EQ(root->hitTest({60, 110}), box.get());
    EXPECT_EQ(root->hitTest({150, 135}), root.get());
    // A zero scale has no inverse to map the point back with, so even the centre has to count as a
    // miss.
    box->setTransform(AffineTransform::makeScale(0, 0));  // shrunk to nothing
    EXPECT_EQ(root->hitTest({150, 110}), root.get());
}

TEST_F(ViewTest, FrameIsTheBoundingBoxOfTheTransformedBounds) {
    View view(Rect(10, 20, 100, 50));
    // Scaling is about the centre (60, 45): 100 by 50 becomes 200 by 25, and the origin becomes 60
    // - 100 = -40 and 45 - 12.5 = 32.5.
    view.setTransform(AffineTransform::makeScale(2, 0.5f));
    EXPECT_EQ(view.frame(), Rect(-40, 32.5f, 200, 25));
    EXPECT_EQ(view.center(), (Point{60, 45}));
    // Setting the frame under a scale keeps the transform and solves for the bounds.
    view.setFrame(Rect(0, 0, 100, 100));
    // The bounds are the frame size divided by the scale: 100 / 2 = 50 and 100 / 0.5 = 200.
    EXPECT_EQ(view.bounds().size, (Size{50, 200}));
    EXPECT_EQ(view.frame(), Rect(0, 0, 100, 100));
}

TEST_F(ViewTest, ConvertsPointsThroughTransformsAndScrollOffsets) {
    // A plain view serves as the root. Converting to a null view below gives coordinates in this
    // root.
    auto window = std::make_shared<View>(Rect(0, 0, 1024, 768));
    auto scroll = std::make_shared<ScrollView>(Rect(100, 100, 400, 200));
    // The content is 2000 wide in a frame of 400, so an offset of 500 is within the scrolling
    // range.
    scroll->setContentSize({2000, 200});
    window->addSubview(scroll);
    auto icon = std::make_shared<View>(Rect(600, 50, 100, 100));
    scroll->addSubview(icon);
    scroll->setContentOffset({500, 0});
    // Icon origin: scroll origin 100 + 600 - 500 offset.
    expectNear(icon->convertPointToView({0, 0}, nullptr), {200, 150});
    // The reverse direction: the icon's origin is at (200, 150), so (250, 200) is (50, 50) inside
    // it.
    expectNear(icon->convertPointFromView({250, 200}, window.get()), {50, 50});

    auto turned = std::make_shared<View>(Rect(0, 0, 100, 100));
    window->addSubview(turned);
    turned->setCenter({300, 300});
    turned->setTransform(AffineTransform::makeRotation(std::numbers::pi_v<float>));
    // Half a turn about the centre maps the top-left corner to the bottom-right.
    expectNear(turned->convertPointToView({0, 0}, nullptr), {350, 350});
    // The corner is at (350, 350) in the root; less the icon's origin (200, 150) that is (150,
    // 200).
    expectNear(turned->convertPointToView({0, 0}, icon.get()), {150, 200});
    // Goes to the icon and back across two branches of the tree, so both directions must undo each
    // other.
    const Point back =
        icon->convertPointToView(turned->convertPointToView({25, 75}, icon.get()), turned.get());
    expectNear(back, {25, 75});
}

TEST_F(ViewTest, SubviewOrderOperations) {
    auto root = std::make_shared<View>();
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    // Lists the tags from back to front, so the last digit is the view on top.
    auto order = [&] {
        std::string s;
        for (auto& v : root->subviews())
            s += std::to_string(v->tag());
        return s;
    };
    root->addSubview(a);
    root->addSubview(b);
    // c has no parent yet, so this both adds it and places it.
    root->insertSubviewBelow(c, a.get());
    EXPECT_EQ(order(), "312");
    // c is already a subview and is moved, not added a second time.
    root->insertSubviewAbove(c, b.get());
    EXPECT_EQ(order(), "123");
    root->sendSubviewToBack(b.get());
    EXPECT_EQ(order(), "213");
    root->insertSubviewAt(a, 0);
    EXPECT_EQ(order(), "123");
    root->addSubview(a);  // adding again moves it to the front
    EXPECT_EQ(order(), "231");

    // A view cannot become its own ancestor.
    b->addSubview(root);
    // b is a subview of root, so the call above is ignored and root stays without a parent.
    EXPECT_EQ(root->superview(), nullptr);
    auto grandchild = std::make_shared<View>();
    grandchild->setTag(7);
    c->addSubview(grandchild);
    // The tag is found two levels down, so the search goes past the direct subviews.
    EXPECT_EQ(root->viewWithTag(7), grandchild.get());

    // Moving to another parent leaves the old one; removal clears the link.
    b->addSubview(grandchild);
    EXPECT_TRUE(c->subviews().empty());
    EXPECT_EQ(grandchild->superview(), b.get());
    grandchild->removeFromSuperview();
    EXPECT_EQ(grandchild->superview(), nullptr);
    EXPECT_TRUE(b->subviews().empty());
}

TEST_F(ViewTest, SubviewsOutliveTheirParentSafely) {
    auto child = std::make_shared<View>();
    // Watches the parent without keeping it alive.
    std::weak_ptr<View> weakParent;
    {
        auto parent = std::make_shared<View>();
        weakParent = parent;
        parent->addSubview(child);
    }
    // If the child held a strong reference to its parent, the parent would still exist here.
    EXPECT_TRUE(weakParent.expired());
    EXPECT_EQ(child->superview(), nullptr);
}

TEST_F(ViewTest, VisibleChangesBumpTheChangeCounterOnlyWhenSomethingChanges) {
    auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
    // The counter is shared by all views, so the test compares it with this sample and not with a
    // fixed number.
    const uint64_t before = DisplayChanges::changeCount();
    // The centre and the alpha are set to the values they already have, and a tag does not show on
    // screen.
    view->setCenter(view->center());
    view->setAlpha(1);
    view->setTag(5);
    EXPECT_EQ(DisplayChanges::changeCount(), before);
    view->setAlpha(0.5f);
    // The step size is left open; the counter just has to grow.
    EXPECT_GT(DisplayChanges::changeCount(), before);
    EXPECT_FALSE(DisplayChanges::isAnimating(platform::Clock::now()));
}
