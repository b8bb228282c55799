/*
 * Checks how view animations look over time, with a clock that the tests move themselves through
 * runUntil and runFor. Changes made between ViewAnimation::begin and commit reach the model values
 * at once, while the presentation values are sampled at chosen moments and compared with
 * hand-computed ones. Tests that use plain times such as 0.25 rely on the clock reading 0 when
 * they begin; those that loop measure from Clock::now(). DisplayChanges is asked across all views,
 * so an animation left running would disturb its answers.
 */
#include "UiTestSupport.h"
#include "platform/ui/Animation.h"

#include <limits>

#include "platform/ui/ImageView.h"

using namespace platform;
using uitest::VirtualTimeTest;

namespace {

class AnimationTest : public VirtualTimeTest {};

// Starts an animation of `view`'s alpha to `alpha`.
void animateAlpha(View& view, float alpha, double duration,
                  AnimationCurve curve = AnimationCurve::Linear, bool fromCurrent = false) {
    // The settings belong to the open block, so they are made after begin and before the alpha
    // change they are meant to govern.
    ViewAnimation::begin();
    ViewAnimation::setDuration(duration);
    ViewAnimation::setCurve(curve);
    ViewAnimation::setBeginsFromCurrentState(fromCurrent);
    view.setAlpha(alpha);
    ViewAnimation::commit();
}

}  // namespace

TEST_F(AnimationTest, EachCurveAtItsMidpoint) {
    struct Case {
        AnimationCurve curve;
        double atHalf;
    };
    // The platform's timing functions: cubic Beziers (0.42, 0, 1, 1), (0, 0, 0.58, 1) and
    // (0.42, 0, 0.58, 1).
    const Case cases[] = {{AnimationCurve::Linear, 0.5},
                          {AnimationCurve::EaseIn, 0.315357},
                          {AnimationCurve::EaseOut, 0.684643},
                          {AnimationCurve::EaseInOut, 0.5}};
    // Each curve is checked twice: directly as a function, then through a view whose alpha goes
    // from 0 to 1, so that the drawn alpha equals the curve's value.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.curve));
        EXPECT_NEAR(animationCurveValue(c.curve, 0.5), c.atHalf, 1e-5);
        // The ends are compared exactly, since an animation has to start and finish precisely on
        // its values.
        EXPECT_EQ(animationCurveValue(c.curve, 0), 0);
        EXPECT_EQ(animationCurveValue(c.curve, 1), 1);

        auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
        view->setAlpha(0);
        const double start = Clock::now();
        animateAlpha(*view, 1, 2.0, c.curve);
        // One second of two is half the duration, the same point as the direct call with 0.5.
        runUntil(start + 1.0);
        EXPECT_NEAR(view->presentationAlpha(Clock::now()), c.atHalf, 1e-5);
        // Moves to three seconds after the start, past the end of this animation, before the next
        // curve begins.
        runFor(2);
    }
    // At its midpoint this curve gives 0.5, just like the linear one; the quarter point tells them
    // apart, 0.129162 against 0.25.
    EXPECT_NEAR(animationCurveValue(AnimationCurve::EaseInOut, 0.25), 0.129162, 1e-5);
}

TEST_F(AnimationTest, ModelChangesAtOncePresentationFollowsTheClock) {
    auto root = std::make_shared<View>(Rect(0, 0, 500, 500));
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    root->addSubview(view);
    ViewAnimation::begin("move");
    ViewAnimation::setDuration(1.0);
    ViewAnimation::setDelay(0.5);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    view->setCenter({250, 50});
    view->setTransform(AffineTransform::makeScale(2, 2));
    ViewAnimation::commit();

    EXPECT_EQ(view->center(), (Point{250, 50}));
    // At its target the view is centred on x = 250 and 200 wide, so it spans 150 to 350 and
    // contains 280. Where it is still drawn, 0 to 100, the point would miss it.
    EXPECT_EQ(root->hitTest({280, 50}), view.get());  // hit tests see the target
    EXPECT_TRUE(DisplayChanges::isAnimating(Clock::now()));
    runUntil(0.25);  // still in the delay: drawn where it started
    EXPECT_EQ(view->presentationCenter(Clock::now()), (Point{50, 50}));
    // Half a second of delay and half of the one-second duration have passed: the centre is at 50
    // + 200 / 2 = 150, the scale at 1.5 and the width at 100 * 1.5 = 150.
    runUntil(1.0);
    EXPECT_EQ(view->presentationCenter(Clock::now()), (Point{150, 50}));
    EXPECT_NEAR(view->presentationTransform(Clock::now()).a, 1.5, 1e-5);
    EXPECT_NEAR(view->presentationFrame(Clock::now()).size.width, 150, 1e-3);
    runUntil(1.5);
    // Delay plus duration is 1.5, and the end time itself already counts as finished.
    EXPECT_EQ(view->presentationCenter(1.5), view->center());
    EXPECT_FALSE(view->isAnimatingAt(1.5));
    EXPECT_FALSE(DisplayChanges::isAnimating(1.5));
}

TEST_F(AnimationTest, DidStopRunsAtTheEndTimeInOrderWithFinalValuesInPlace) {
    auto a = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto b = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> stops;
    // Builds a callback that checks the view's drawn alpha against the target and logs the
    // context, the clock and the outcome. It keeps a reference to the list and a plain pointer to
    // the view, so both must outlive the animation.
    auto record = [&](View& view, float target) {
        return [&stops, v = &view, target](const std::string& context, bool finished) {
            EXPECT_EQ(v->presentationAlpha(Clock::now()), target) << context;
            stops.push_back(context + " " + std::to_string(Clock::now()) +
                            (finished ? " finished" : " interrupted"));
        };
    };

    ViewAnimation::begin("a");
    ViewAnimation::setDuration(0.5);
    ViewAnimation::setDelay(0.2);
    ViewAnimation::setDelegate(owner, record(*a, 0.25f));
    a->setAlpha(0.25f);
    ViewAnimation::commit();

    // Committed second but ends first, at 0.3 against 0.2 + 0.5 = 0.7 for the other, so the
    // callbacks must follow end times and not the order of commits.
    ViewAnimation::begin("b");
    ViewAnimation::setDuration(0.3);
    ViewAnimation::setDelegate(owner, record(*b, 0.5f));
    b->setAlpha(0.5f);
    ViewAnimation::commit();

    runUntil(0.29);
    EXPECT_TRUE(stops.empty());
    // One long step passes both ends, yet each callback has to see the clock at its own end time
    // and not at 2.
    runUntil(2);
    EXPECT_EQ(stops, (std::vector<std::string>{"b 0.300000 finished", "a 0.700000 finished"}));

    // A callback whose target has gone never runs.
    ViewAnimation::begin("gone");
    ViewAnimation::setDuration(0.1);
    ViewAnimation::setDelegate(owner, record(*a, 1));
    a->setAlpha(1);
    ViewAnimation::commit();
    // The owner goes after the commit and before the end, so the animation must not keep it alive;
    // the count below stays at two.
    owner.reset();
    runFor(1);
    EXPECT_EQ(stops.size(), 2u);
}

TEST_F(AnimationTest, BeginningFromTheCurrentStateTakesOverWhereTheViewIsDrawn) {
    for (bool fromCurrent : {true, false}) {
        SCOPED_TRACE(fromCurrent);
        auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
        view->setAlpha(0);
        auto owner = std::make_shared<int>(0);
        std::vector<bool> firstFinished;
        // The second pass starts where the first left the clock, so times are taken relative to
        // this.
        const double t0 = Clock::now();
        ViewAnimation::begin("first");
        ViewAnimation::setDuration(1.0);
        ViewAnimation::setCurve(AnimationCurve::Linear);
        ViewAnimation::setDelegate(owner,
                                   [&](const std::string&, bool f) { firstFinished.push_back(f); });
        view->setAlpha(1);
        ViewAnimation::commit();

        runUntil(t0 + 0.5);
        EXPECT_FLOAT_EQ(view->presentationAlpha(Clock::now()), 0.5f);
        // Replaces the first animation halfway through. The new one lasts from t0 + 0.5 to t0 +
        // 1.5.
        animateAlpha(*view, 0, 1.0, AnimationCurve::Linear, fromCurrent);
        // From where it is drawn (0.5), or from the first animation's target (1).
        const float start = fromCurrent ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(view->presentationAlpha(Clock::now()), start);
        // Halfway through the replacement, which runs linearly to 0, half of its starting alpha is
        // left: 0.25 or 0.5. It is also the first animation's end time.
        runUntil(t0 + 1.0);
        EXPECT_FLOAT_EQ(view->presentationAlpha(Clock::now()), start / 2);
        // The replaced animation reports at its own end time that it did not finish.
        EXPECT_EQ(firstFinished, std::vector<bool>{false});
        runUntil(t0 + 1.5);
        EXPECT_EQ(view->presentationAlpha(Clock::now()), 0);
    }
}

TEST_F(AnimationTest, NestedBlocksInheritSettingsAndChangesOutsideStopAnimations) {
    auto a = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto b = std::make_shared<View>(Rect(0, 0, 10, 10));
    ViewAnimation::begin();
    ViewAnimation::setDuration(2.0);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    a->setAlpha(0);
    // The inner block sets nothing itself. Its view can reach 0.5 after one second only if the two
    // seconds and the linear curve come from the outer block.
    ViewAnimation::begin();
    b->setAlpha(0);
    ViewAnimation::commit();
    ViewAnimation::commit();
    // Each begin needs its own commit; after the second one no block is open.
    EXPECT_FALSE(ViewAnimation::isInsideBlock());
    runUntil(1.0);
    EXPECT_FLOAT_EQ(a->presentationAlpha(1.0), 0.5f);
    EXPECT_FLOAT_EQ(b->presentationAlpha(1.0), 0.5f);

    // Outside a block a change is immediate and ends the running animation.
    b->setAlpha(0.8f);
    EXPECT_FLOAT_EQ(b->presentationAlpha(1.0), 0.8f);
    EXPECT_FALSE(b->isAnimatingAt(1.0));
    // The other view's animation goes on: the immediate change stops only the animation of the
    // view it was made on.
    EXPECT_TRUE(a->isAnimatingAt(1.0));
}

TEST_F(AnimationTest, FrameAnimationMovesCentreAndSize) {
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    ViewAnimation::begin();
    ViewAnimation::setDuration(1.0);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    view->setFrame(Rect(200, 0, 50, 50));
    ViewAnimation::commit();
    EXPECT_EQ(view->frame(), Rect(200, 0, 50, 50));
    runUntil(0.5);
    // The centre goes from (50, 50) to (225, 25) and the size from 100 to 50. Halfway that is
    // (137.5, 37.5) and 75, which puts the origin at (100, 0).
    EXPECT_EQ(view->presentationFrame(0.5), Rect(100, 0, 75, 75));
}

TEST_F(AnimationTest, FlipShowsOldContentSquashingThenNewContentUnfolding) {
    auto container = std::make_shared<View>(Rect(0, 0, 200, 100));
    auto oldPanel = std::make_shared<View>(Rect(0, 0, 200, 100));
    auto newPanel = std::make_shared<View>(Rect(0, 0, 200, 100));
    container->addSubview(oldPanel);
    auto owner = std::make_shared<int>(0);
    bool stopped = false;

    ViewAnimation::begin("flip");
    ViewAnimation::setDuration(0.8);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    ViewAnimation::setTransition(AnimationTransition::FlipFromRight, container);
    ViewAnimation::setDelegate(owner, [&](const std::string&, bool) { stopped = true; });
    // The panels are swapped inside the block, after the transition is set on their container, so
    // the flip covers the exchange.
    oldPanel->removeFromSuperview();
    container->addSubview(newPanel);
    ViewAnimation::commit();

    // The model holds the new panel at once, although the old one is still drawn during the first
    // half.
    EXPECT_EQ(container->subviews(), std::vector<ViewPtr>{newPanel});
    runUntil(0.2);  // a quarter: old content at half width
    EXPECT_EQ(container->presentationSubviews(0.2), std::vector<ViewPtr>{oldPanel});
    // The width shrinks to nothing at 0.4 s and grows back by 0.8 s. A quarter of the way gives 1
    // - 2 * 0.25 = 0.5, and three quarters gives 2 * 0.75 - 1 = 0.5 again.
    EXPECT_NEAR(container->presentationTransform(0.2).a, 0.5, 1e-5);
    // Only the width is squeezed; the vertical scale stays 1.
    EXPECT_EQ(container->presentationTransform(0.2).d, 1);
    runUntil(0.6);
    EXPECT_EQ(container->presentationSubviews(0.6), std::vector<ViewPtr>{newPanel});
    EXPECT_NEAR(container->presentationTransform(0.6).a, 0.5, 1e-5);
    EXPECT_FALSE(stopped);
    runUntil(0.8);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(container->presentationTransform(0.8).isIdentity());
}

TEST_F(AnimationTest, TheNextPictureChangeOfDelayedSmoothAndFrameAnimations) {
    const double start = Clock::now();
    // Infinity means that no change is due, the answer when nothing is animating.
    EXPECT_EQ(DisplayChanges::nextChangeAfter(start), std::numeric_limits<double>::infinity());

    // A delayed fade changes nothing before its delay ends, then all the time until it ends.
    auto faded = std::make_shared<View>(Rect(0, 0, 10, 10));
    ViewAnimation::begin();
    ViewAnimation::setDuration(1.0);
    ViewAnimation::setDelay(0.5);
    faded->setAlpha(0);
    ViewAnimation::commit();
    EXPECT_DOUBLE_EQ(DisplayChanges::nextChangeAfter(start), start + 0.5);
    // During a smooth animation the picture changes continuously, so the answer is the very time
    // that was asked about.
    EXPECT_DOUBLE_EQ(DisplayChanges::nextChangeAfter(start + 0.8), start + 0.8);
    runFor(2);
    EXPECT_EQ(DisplayChanges::nextChangeAfter(Clock::now()),
              std::numeric_limits<double>::infinity());

    // Four pictures over two seconds, twice: a change every half second, the still picture
    // back at the end; a single picture never changes while it "animates".
    auto picture = [] { return Image::fromPixels(1, 1, {1, 2, 3, 4}); };
    auto pictures = std::make_shared<ImageView>(Rect(0, 0, 10, 10));
    pictures->setAnimationImages({picture(), picture(), picture(), picture()});
    pictures->setAnimationDuration(2.0);
    pictures->setAnimationRepeatCount(2);
    const double t = Clock::now();
    pictures->startAnimating();
    EXPECT_DOUBLE_EQ(DisplayChanges::nextChangeAfter(t), t + 0.5);
    // Changes fall on multiples of 0.5, so the next after 0.7 is 1.0. Two rounds of two seconds
    // end at 4.0, which is the last change.
    EXPECT_DOUBLE_EQ(DisplayChanges::nextChangeAfter(t + 0.7), t + 1.0);
    EXPECT_DOUBLE_EQ(DisplayChanges::nextChangeAfter(t + 3.6), t + 4.0);
    EXPECT_EQ(DisplayChanges::nextChangeAfter(t + 4.0), std::numeric_limits<double>::infinity());
    pictures->setAnimationImages({picture()});
    pictures->setAnimationRepeatCount(0);
    pictures->startAnimating();
    EXPECT_EQ(DisplayChanges::nextChangeAfter(Clock::now() + 10),
              std::numeric_limits<double>::infinity());
    pictures->stopAnimating();
}
