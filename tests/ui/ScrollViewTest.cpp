#include <cmath>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

using namespace platform;
using uitest::makeWindow;
using uitest::VirtualTimeTest;

namespace {

constexpr double kStep = 1.0 / 60.0;

class Delegate : public ScrollViewDelegate {
public:
    int scrolls = 0;
    std::vector<std::string> calls;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("begin drag"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "end drag, decelerating" : "end drag");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("stopped"); }
};

// A horizontal row 2000 points wide in a 400-point scroll view, with a button at x 50.
class ScrollViewTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        window = makeWindow();
        scroll = std::make_shared<ScrollView>(Rect(0, 100, 400, 200));
        scroll->setContentSize({2000, 200});
        scroll->setDelegate(&delegate);
        window->addSubview(scroll);
        button = std::make_shared<Button>(Rect(50, 50, 100, 100));
        button->addTarget([this] { taps.push_back("up in"); }, ControlEventTouchUpInside);
        button->addTarget([this] { taps.push_back("cancel"); }, ControlEventTouchCancel);
        scroll->addSubview(button);
    }
    void TearDown() override {
        scroll->setDelegate(nullptr);
        VirtualTimeTest::TearDown();
    }

    // Drags touch 1 from x0 to x1 at y 200 in `steps` moves 1/60 s apart, then lifts it.
    void drag(float x0, float x1, int steps) {
        window->sendTouch(1, TouchPhase::Began, {x0, 200});
        for (int i = 1; i <= steps; ++i) {
            runFor(kStep);
            window->sendTouch(1, TouchPhase::Moved, {x0 + (x1 - x0) * i / steps, 200});
        }
        window->sendTouch(1, TouchPhase::Ended, {x1, 200});
    }

    Delegate delegate;
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Button> button;
    std::vector<std::string> taps;
};

}  // namespace

TEST_F(ScrollViewTest, ATapReachesTheButtonInsideTheContent) {
    window->sendTouch(1, TouchPhase::Began, {100, 200});
    runFor(0.1);
    window->sendTouch(1, TouchPhase::Moved, {106, 204});  // within the drag threshold
    window->sendTouch(1, TouchPhase::Ended, {106, 204});
    EXPECT_EQ(taps, std::vector<std::string>{"up in"});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, ADragCancelsTheButtonAndScrollsFromWhereItTookOver) {
    window->sendTouch(1, TouchPhase::Began, {140, 200});  // on the button
    window->sendTouch(1, TouchPhase::Moved, {128, 200});  // 12 points: the scroll takes over
    EXPECT_EQ(taps, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset().x, 0);  // no jump at the take-over
    runFor(kStep);
    window->sendTouch(1, TouchPhase::Moved, {28, 200});
    EXPECT_EQ(scroll->contentOffset().x, 100);
    runFor(0.5);  // the finger rests before it lifts: no momentum
    window->sendTouch(1, TouchPhase::Ended, {28, 200});
    EXPECT_EQ(taps, std::vector<std::string>{"cancel"});
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin drag", "end drag"}));
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, MomentumDecaysByTheFactorEveryMillisecond) {
    for (float factor : {ScrollView::kDecelerationRateNormal, ScrollView::kDecelerationRateFast}) {
        SCOPED_TRACE(factor);
        scroll->setContentOffset({0, 0});
        delegate.calls.clear();
        scroll->setDecelerationRate(factor);
        // 20 points per 1/60 s: 1200 points per second against the content.
        drag(350, 350 - 20 * 10, 10);
        const float released = scroll->contentOffset().x;
        EXPECT_FLOAT_EQ(released, 200 - 20);  // the first move of 20 points took the touch over
        EXPECT_NEAR(scroll->velocity().x, 1200, 1e-2);

        double v = 1200, expected = released;
        for (int i = 0; i < 20; ++i) {
            runFor(kStep);
            v *= std::pow(double(factor), kStep * 1000);
            expected += v * kStep;
            ASSERT_NEAR(scroll->contentOffset().x, expected, 0.05) << "step " << i;
        }
        runFor(10);
        EXPECT_FALSE(scroll->isDecelerating());
        EXPECT_EQ(delegate.calls.back(), "stopped");
    }
}

TEST_F(ScrollViewTest, TheFastFactorStopsSooner) {
    auto travel = [&](float factor) {
        scroll->setContentOffset({0, 0});
        scroll->setDecelerationRate(factor);
        drag(350, 250, 10);
        const float released = scroll->contentOffset().x;
        runFor(10);
        return scroll->contentOffset().x - released;
    };
    const float normal = travel(ScrollView::kDecelerationRateNormal);
    const float fast = travel(ScrollView::kDecelerationRateFast);
    EXPECT_GT(fast, 0);
    EXPECT_GT(normal, 4 * fast);
}

TEST_F(ScrollViewTest, PullingPastTheEdgeResistsAndSpringsBack) {
    window->sendTouch(1, TouchPhase::Began, {100, 200});
    window->sendTouch(1, TouchPhase::Moved, {111, 200});
    runFor(kStep);
    window->sendTouch(1, TouchPhase::Moved, {211, 200});  // 100 points towards the left edge
    const float pulled = scroll->contentOffset().x;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -100);
    runFor(0.5);
    window->sendTouch(1, TouchPhase::Ended, {211, 200});
    EXPECT_TRUE(scroll->isDecelerating());
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    EXPECT_FALSE(scroll->isDecelerating());

    // Without bouncing the content stops at the edge.
    scroll->setBounces(false);
    window->sendTouch(1, TouchPhase::Began, {100, 200});
    window->sendTouch(1, TouchPhase::Moved, {111, 200});
    window->sendTouch(1, TouchPhase::Moved, {211, 200});
    EXPECT_EQ(scroll->contentOffset().x, 0);
    window->sendTouch(1, TouchPhase::Ended, {211, 200});
}

TEST_F(ScrollViewTest, FlingIntoTheFarEdgeComesToRestThere) {
    scroll->setContentOffset({1200, 0});
    drag(350, 50, 5);  // 3600 points per second towards the end
    runFor(5);
    EXPECT_EQ(scroll->contentOffset().x, scroll->maximumContentOffset().x);
    EXPECT_EQ(scroll->maximumContentOffset().x, 1600);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, ATouchOnMovingContentStopsItWithoutTappingTheButton) {
    auto far = std::make_shared<Button>(Rect(400, 50, 200, 100));
    int farTaps = 0;
    far->addTarget([&farTaps] { ++farTaps; }, ControlEventTouchUpInside);
    scroll->addSubview(far);
    drag(350, 150, 10);
    runFor(0.1);
    ASSERT_TRUE(scroll->isDecelerating());
    const float caughtAt = scroll->contentOffset().x;
    // The moving row has brought the far button under this point.
    ASSERT_EQ(window->hitTest({200, 200}), far.get());
    window->sendTouch(2, TouchPhase::Began, {200, 200});
    window->sendTouch(2, TouchPhase::Ended, {200, 200});
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().x, caughtAt);
    EXPECT_EQ(farTaps, 0);
    EXPECT_EQ(delegate.calls.back(), "stopped");

    // Once at rest, a tap reaches it again.
    window->sendTouch(2, TouchPhase::Began, {200, 200});
    window->sendTouch(2, TouchPhase::Ended, {200, 200});
    EXPECT_EQ(farTaps, 1);
}

TEST_F(ScrollViewTest, PagingSettlesOnAPage) {
    scroll->setPagingEnabled(true);
    window->sendTouch(1, TouchPhase::Began, {350, 200});
    window->sendTouch(1, TouchPhase::Moved, {338, 200});
    runFor(kStep);
    window->sendTouch(1, TouchPhase::Moved, {100, 200});  // 238 points: more than half a page
    runFor(0.5);
    window->sendTouch(1, TouchPhase::Ended, {100, 200});
    runFor(1);
    EXPECT_EQ(scroll->contentOffset().x, 400);
}

TEST_F(ScrollViewTest, AnimatedOffsetGlidesOnTheClock) {
    scroll->setContentOffset({300, 0}, true);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    runFor(0.15);
    EXPECT_GT(scroll->contentOffset().x, 150);  // ease out: past half way at half time
    EXPECT_LT(scroll->contentOffset().x, 300);
    EXPECT_TRUE(DisplayChanges::isAnimating(Clock::now()));
    runFor(0.2);
    EXPECT_EQ(scroll->contentOffset().x, 300);
    EXPECT_FALSE(DisplayChanges::isAnimating(Clock::now()));
    EXPECT_GT(delegate.scrolls, 2);
}

// The wheel: a line is an eighth of the 400-point width; the row takes up and down as
// back and forth.
TEST_F(ScrollViewTest, TheWheelGlidesTheRowAnEighthOfItsWidthALine) {
    window->scrollWheel({200, 200}, {0, -1});  // wheel down: on to the right
    EXPECT_EQ(scroll->contentOffset().x, 0) << "glides, does not jump";
    runFor(ScrollView::kWheelGlideDuration + kStep);
    EXPECT_EQ(scroll->contentOffset(), (Point{50, 0}));
    EXPECT_GT(delegate.scrolls, 1);

    // A touchpad's sideways swipe in fractions; turns during a glide add up.
    window->scrollWheel({200, 200}, {0.5f, 0});
    runFor(kStep);
    window->scrollWheel({200, 200}, {1.5f, 0});
    runFor(ScrollView::kWheelGlideDuration + kStep);
    EXPECT_EQ(scroll->contentOffset(), (Point{150, 0}));
    window->scrollWheel({200, 200}, {0, 1});  // wheel up: back
    runFor(ScrollView::kWheelGlideDuration + kStep);
    EXPECT_EQ(scroll->contentOffset(), (Point{100, 0}));
}

TEST_F(ScrollViewTest, TheWheelStopsAtTheEndsAndOnlyOverTheRow) {
    window->scrollWheel({200, 200}, {0, 5});  // back past the start
    runFor(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    window->scrollWheel({200, 200}, {0, -100});
    runFor(0.5);
    EXPECT_EQ(scroll->contentOffset(), scroll->maximumContentOffset());
    EXPECT_EQ(scroll->contentOffset().x, 1600);

    // Above the row (y 50) or while a finger holds it, the wheel does nothing.
    scroll->setContentOffset({800, 0});
    window->scrollWheel({200, 50}, {0, -1});
    window->sendTouch(1, TouchPhase::Began, {300, 200});
    window->scrollWheel({200, 200}, {0, -1});
    runFor(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{800, 0}));
    window->sendTouch(1, TouchPhase::Ended, {300, 200});
    scroll->setScrollEnabled(false);
    window->scrollWheel({200, 200}, {0, -1});
    runFor(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{800, 0}));
}
