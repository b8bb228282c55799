// Moving fingers that are already down allocates nothing: the window's delivery lists, the
// event and the per-view touch sets live on the stack for up to TouchSet::kInlineTouches
// fingers.

#include <vector>

#include "UiTestSupport.h"
#include "support/AllocationCount.h"

using namespace platform;
using uitest::makeWindow;
using uitest::VirtualTimeTest;

namespace {

class TouchAllocationTest : public VirtualTimeTest {};

// Counts the moves it hears and keeps the last location, without allocating itself.
class MoveCountingView : public View {
public:
    using View::View;
    int moveCalls = 0;
    std::size_t lastMovedCount = 0;
    std::size_t lastEventCount = 0;
    Point lastLocation;

    void touchesBegan(const TouchSet&, const TouchEvent&) override {}
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override {
        ++moveCalls;
        lastMovedCount = touches.size();
        lastEventCount = event.touchesForView(this).size();
        lastLocation = touches.anyObject()->locationInView(nullptr);
    }
};

}  // namespace

TEST_F(TouchAllocationTest, MovesOfOneOrSeveralFingersAllocateNothing) {
    auto window = makeWindow();
    auto board = std::make_shared<MoveCountingView>(Rect(0, 0, 500, 768));
    board->setMultipleTouchEnabled(true);
    auto side = std::make_shared<MoveCountingView>(Rect(500, 0, 524, 768));
    window->addSubview(board);
    window->addSubview(side);
    window->sendTouches(TouchPhase::Began, {{1, {10, 10}}, {2, {20, 20}}, {3, {600, 30}}});
    const std::vector<Window::TouchPoint> allThree{{1, {11, 11}}, {2, {21, 21}}, {3, {601, 31}}};

    long allocations = 0;
    {
        const support::AllocationCount counted;
        for (int i = 0; i < 50; ++i) {
            window->sendTouch(1, TouchPhase::Moved, {12.0f + static_cast<float>(i), 40});
            window->sendTouches(TouchPhase::Moved, allThree);
        }
        allocations = counted.count();
    }
    EXPECT_EQ(allocations, 0);

    // Every move reached its view: 50 alone plus 50 together for the board, 50 for the side.
    EXPECT_EQ(board->moveCalls, 100);
    EXPECT_EQ(side->moveCalls, 50);
    EXPECT_EQ(board->lastMovedCount, 2u);
    EXPECT_EQ(board->lastEventCount, 2u);
    EXPECT_EQ(side->lastMovedCount, 1u);
    EXPECT_EQ(side->lastLocation, (Point{601, 31}));

    window->sendTouches(TouchPhase::Ended, allThree);
    EXPECT_EQ(window->activeTouchCount(), 0u);
}
