/*
 * Drives a virtual-clock window with made-up touches and checks who receives them, in what order
 * and with which set contents. Most tests build a window, add views, feed phases through sendTouch
 * or sendTouches, then compare the strings that a view, controller or button callback logged. The
 * number given with each touch ties its phases together, so a Began has to come before the moves
 * and the end that are meant to arrive. Delivery is checked right after each send, and the clock
 * is moved on just where tap timing matters. The image and set tests use no window and call Button
 * and TouchSet directly.
 */
#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

using namespace platform;
using uitest::makeWindow;
using uitest::RecordingView;
using uitest::VirtualTimeTest;

namespace {

class TouchTest : public VirtualTimeTest {};

// Remembers the touch objects it is handed, to check their identity.
class IdentityView : public View {
public:
    using View::View;
    // Raw pointers do not keep a touch alive, so once it has ended they serve for comparing
    // addresses, not for reading through.
    std::vector<const Touch*> seen;
    void touchesBegan(const TouchSet& t, const TouchEvent&) override {
        seen.push_back(t.anyObject());
    }
    void touchesMoved(const TouchSet& t, const TouchEvent&) override {
        seen.push_back(t.anyObject());
    }
    void touchesEnded(const TouchSet& t, const TouchEvent&) override {
        seen.push_back(t.anyObject());
    }
};

}  // namespace

TEST_F(TouchTest, ATouchStaysWithTheViewItBeganIn) {
    auto window = makeWindow();
    // The frames leave a gap: a covers x 0 to 100 and b covers 200 to 300, so x 50 is in a and x
    // 250 is in b. As a starts at the window's origin, window and local coordinates are the same
    // for it.
    auto a = std::make_shared<RecordingView>(Rect(0, 0, 100, 100));
    auto b = std::make_shared<RecordingView>(Rect(200, 0, 100, 100));
    window->addSubview(a);
    window->addSubview(b);

    // The receiver is chosen here, at Began. The later points are not hit tested for a new view,
    // or b would log something.
    window->sendTouch(1, TouchPhase::Began, {50, 50});
    window->sendTouch(1, TouchPhase::Moved, {250, 50});   // over b
    window->sendTouch(1, TouchPhase::Moved, {2000, 50});  // off the screen
    window->sendTouch(1, TouchPhase::Ended, {250, 60});

    // One call for each of the four sends, including the one at x 2000, far past the 1024 wide
    // window.
    EXPECT_EQ(a->calls, (std::vector<std::string>{"began 1 (all 1)", "moved 1 (all 1)",
                                                  "moved 1 (all 1)", "ended 1 (all 1)"}));
    EXPECT_TRUE(b->calls.empty());
    // Locations come in the receiving view's coordinates.
    EXPECT_EQ(a->locations.back(), (Point{250, 60}));
    // The end takes the touch out of the window's own list as well as reaching the view.
    EXPECT_EQ(window->activeTouchCount(), 0u);

    // Moves and ends of touches that are not down are ignored.
    window->sendTouch(9, TouchPhase::Moved, {10, 10});
    // Number 9 never began, so a keeps its four calls even though (10, 10) lies inside it.
    window->sendTouch(9, TouchPhase::Ended, {10, 10});
    EXPECT_EQ(a->calls.size(), 4u);
}

TEST_F(TouchTest, ATouchKeepsItsIdentityAndPreviousLocation) {
    auto window = makeWindow();
    // The origin is off zero so that view and window coordinates differ and a mix-up would show.
    auto view = std::make_shared<IdentityView>(Rect(100, 100, 100, 100));
    window->addSubview(view);
    window->sendTouch(3, TouchPhase::Began, {110, 120});
    // at(0) throws if no Began arrived, where an index would read past the end.
    const Touch* touch = view->seen.at(0);
    EXPECT_EQ(touch->view(), view.get());
    // The window updates the same object in place, so the pointer taken at Began now shows the new
    // position: (130, 140) less the origin (100, 100) is (30, 40).
    window->sendTouch(3, TouchPhase::Moved, {130, 140});
    EXPECT_EQ(touch->locationInView(view.get()), (Point{30, 40}));
    // A null view asks for window coordinates, so the Began point comes back as sent and not as
    // (10, 20).
    EXPECT_EQ(touch->previousLocationInView(nullptr), (Point{110, 120}));
    window->sendTouch(3, TouchPhase::Ended, {130, 140});
    // An ASSERT leaves the test on failure, which keeps the indexes below in range.
    ASSERT_EQ(view->seen.size(), 3u);
    EXPECT_EQ(view->seen[1], touch);
    EXPECT_EQ(view->seen[2], touch);
}

TEST_F(TouchTest, AViewWithoutMultipleTouchGetsOnlyItsFirstTouch) {
    auto window = makeWindow();
    // Multiple touch is left at its default here, which the first half relies on being off.
    auto view = std::make_shared<RecordingView>(Rect(0, 0, 500, 500));
    window->addSubview(view);

    window->sendTouch(1, TouchPhase::Began, {10, 10});
    // Touch 2 starts while touch 1 is still down and is dropped for its whole life: its move and
    // end are not delivered either, and it does not raise the "all" count.
    window->sendTouch(2, TouchPhase::Began, {20, 20});
    window->sendTouch(2, TouchPhase::Moved, {30, 30});
    window->sendTouch(2, TouchPhase::Ended, {30, 30});
    window->sendTouch(1, TouchPhase::Ended, {10, 10});
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began 1 (all 1)", "ended 1 (all 1)"}));

    // With multiple touch on, both arrive and each event carries every touch that is down.
    view->calls.clear();
    // Both touches are up by now, so the setting changes between gestures and not in the middle of
    // one.
    view->setMultipleTouchEnabled(true);
    window->sendTouch(1, TouchPhase::Began, {10, 10});
    window->sendTouch(2, TouchPhase::Began, {20, 20});
    window->sendTouch(1, TouchPhase::Moved, {15, 15});
    window->sendTouch(2, TouchPhase::Ended, {20, 20});
    window->sendTouch(1, TouchPhase::Cancelled, {15, 15});
    // A touch that ends still counts in its own event, hence "ended 2 (all 2)". It is gone by the
    // next one, hence "cancelled 1 (all 1)".
    EXPECT_EQ(view->calls,
              (std::vector<std::string>{"began 1 (all 1)", "began 2 (all 2)", "moved 1 (all 2)",
                                        "ended 2 (all 2)", "cancelled 1 (all 1)"}));
}

namespace {

// Logs touches itself or hands them to the base class, depending on a flag, so one controller can
// show both ends of the responder chain.
class TouchController : public ViewController {
public:
    bool handles = true;
    std::vector<std::string> calls;
    std::string className() const override { return "TouchController"; }
    void touchesBegan(const TouchSet& t, const TouchEvent& e) override {
        // The base class passes the touch further up the chain. Returning without that call would
        // swallow it here.
        if (!handles) return ViewController::touchesBegan(t, e);
        std::string line = "began at ";
        // The cast to int drops the fraction, so the text reads "began at 20" and not "began at
        // 20.000000".
        line += std::to_string(int(t.anyObject()->locationInView(view().get()).x));
        calls.push_back(line);
    }
    void touchesEnded(const TouchSet& t, const TouchEvent& e) override {
        // Uses the same flag as touchesBegan, so a whole gesture takes one route as long as the
        // flag is changed between gestures.
        if (!handles) return ViewController::touchesEnded(t, e);
        calls.push_back("ended");
    }
};

}  // namespace

TEST_F(TouchTest, UnhandledTouchesTravelTheResponderChainToTheController) {
    auto window = makeWindow();
    auto host = std::make_shared<RecordingView>(Rect(0, 0, 1024, 768));
    window->addSubview(host);
    auto controller = std::make_shared<TouchController>();
    // The offset of 100 shows in the log: window x 120 becomes 20 in this view.
    controller->view()->setFrame(Rect(100, 0, 500, 500));
    host->addSubview(controller->view());
    // In window coordinates the piece covers x 110 to 160 and y 10 to 60, so (120, 20) hits it. It
    // is a plain View and handles nothing itself.
    auto piece = std::make_shared<View>(Rect(10, 10, 50, 50));
    controller->view()->addSubview(piece);

    // piece -> root view -> controller.
    window->sendTouch(1, TouchPhase::Began, {120, 20});
    window->sendTouch(1, TouchPhase::Ended, {120, 20});
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"began at 20", "ended"}));
    // The controller handled both calls, so they stopped there and did not go on to the superview.
    EXPECT_TRUE(host->calls.empty());

    // A controller that does not handle them passes them to its view's superview.
    controller->handles = false;
    window->sendTouch(1, TouchPhase::Began, {120, 20});
    window->sendTouch(1, TouchPhase::Ended, {120, 20});
    // One entry for each phase: the touch reaches host by the chain, although piece was the view
    // that was hit.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"began 1 (all 1)", "ended 1 (all 1)"}));
}

namespace {

// A button covering x 100 to 180 and y 100 to 140 on a background that fills the window. The
// callbacks hold a pointer to this object, so it must stay where it was built and not be copied or
// moved.
struct ButtonFixture {
    std::shared_ptr<Window> window = makeWindow();
    std::shared_ptr<RecordingView> background =
        std::make_shared<RecordingView>(Rect(0, 0, 1024, 768));
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect(100, 100, 80, 40));
    // Names in the order the events fired. Tests clear it between gestures.
    std::vector<std::string> events;

    ButtonFixture() {
        window->addSubview(background);
        background->addSubview(button);
        const std::pair<uint32_t, const char*> names[] = {
            {ControlEventTouchDown, "down"},      {ControlEventTouchDownRepeat, "repeat"},
            {ControlEventTouchUpInside, "up in"}, {ControlEventTouchUpOutside, "up out"},
            {ControlEventTouchDragExit, "exit"},  {ControlEventTouchDragEnter, "enter"},
            {ControlEventTouchCancel, "cancel"},
        };
        // Callbacks take no argument and cannot tell which event fired, so each event gets its own
        // callback that carries its name.
        for (auto [event, name] : names) {
            button->addTarget([this, name = std::string(name)] { events.push_back(name); }, event);
        }
    }
};

}  // namespace

TEST_F(TouchTest, ButtonFiresTouchDownAtOnceAndTouchUpInsideOnlyWhenReleasedInside) {
    ButtonFixture f;
    // Pins the numeric values, so renumbering the constants fails here.
    EXPECT_EQ(ControlEventTouchDown, 1u);
    EXPECT_EQ(ControlEventTouchUpInside, 64u);

    f.window->sendTouch(1, TouchPhase::Began, {110, 110});
    // Checked before the release, which shows that "down" does not wait for the end of the tap.
    EXPECT_EQ(f.events, std::vector<std::string>{"down"});
    EXPECT_TRUE(f.button->isHighlighted());
    // (170, 130) is away from the start but still within the button, and the place of release is
    // what counts.
    f.window->sendTouch(1, TouchPhase::Ended, {170, 130});
    EXPECT_EQ(f.events, (std::vector<std::string>{"down", "up in"}));
    EXPECT_FALSE(f.button->isHighlighted());

    // Dragged out and released outside: no touch-up-inside.
    f.events.clear();
    f.window->sendTouch(1, TouchPhase::Began, {110, 110});
    f.window->sendTouch(1, TouchPhase::Moved, {300, 300});
    EXPECT_FALSE(f.button->isHighlighted());
    // x 181 is just past the right edge at 180. It counts as outside, so there is no margin around
    // the button and no "enter" before "up out".
    f.window->sendTouch(1, TouchPhase::Ended, {181, 110});
    EXPECT_EQ(f.events, (std::vector<std::string>{"down", "exit", "up out"}));

    // Out and back in again counts as inside.
    f.events.clear();
    f.window->sendTouch(1, TouchPhase::Began, {110, 110});
    // Crossing the edge outwards gives one "exit", and the next move back in gives one "enter".
    f.window->sendTouch(1, TouchPhase::Moved, {300, 300});
    f.window->sendTouch(1, TouchPhase::Moved, {120, 120});
    f.window->sendTouch(1, TouchPhase::Ended, {120, 120});
    EXPECT_EQ(f.events, (std::vector<std::string>{"down", "exit", "enter", "up in"}));

    // A cancelled touch sends cancel only; a button's touches never reach the view below.
    f.events.clear();
    f.window->sendTouch(1, TouchPhase::Began, {110, 110});
    // Cancels from the window's side, with no location, so neither "up in" nor "up out" applies.
    f.window->cancelTouch(1);
    EXPECT_EQ(f.events, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_TRUE(f.background->calls.empty());
}

TEST_F(TouchTest, DisabledButtonsAndGoneTargetsSendNothing) {
    ButtonFixture f;
    // Its value is not used. It stands for the object whose lifetime decides whether the callback
    // may still run.
    auto target = std::make_shared<int>(0);
    int targeted = 0;
    f.button->addTarget(
        target, [&targeted] { ++targeted; }, ControlEventTouchUpInside);
    // A disabled button is passed over when the touch looks for its view, so the background gets
    // both the began and the ended call.
    f.button->setEnabled(false);
    f.window->sendTouch(1, TouchPhase::Began, {110, 110});
    f.window->sendTouch(1, TouchPhase::Ended, {110, 110});
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.background->calls.size(), 2u);  // the touch went to what lies below

    // Callbacks added before the button was disabled are still registered.
    f.button->setEnabled(true);
    f.window->sendTouch(1, TouchPhase::Began, {110, 110});
    f.window->sendTouch(1, TouchPhase::Ended, {110, 110});
    EXPECT_EQ(targeted, 1);
    // Drops the last reference the test holds. The count staying at 1 shows that the button
    // neither keeps the target alive nor calls for it once it is gone.
    target.reset();
    f.window->sendTouch(1, TouchPhase::Began, {110, 110});
    f.window->sendTouch(1, TouchPhase::Ended, {110, 110});
    EXPECT_EQ(targeted, 1);
}

TEST_F(TouchTest, QuickSecondTapCountsAsARepeat) {
    ButtonFixture f;
    f.window->sendTouch(1, TouchPhase::Began, {110, 110});
    // The second Began comes 0.25 seconds after the first and 0.2 after the first release, soon
    // enough for a repeat.
    runFor(0.05);
    f.window->sendTouch(1, TouchPhase::Ended, {110, 110});
    runFor(0.2);
    // Two units off in both directions still counts as the same spot. "repeat" is sent after
    // "down", not in its place.
    f.window->sendTouch(1, TouchPhase::Began, {112, 112});
    f.window->sendTouch(1, TouchPhase::Ended, {112, 112});
    runFor(1.0);  // too late for a third
    f.window->sendTouch(1, TouchPhase::Began, {112, 112});
    // The last touch is not released, so the list ends with a plain "down".
    EXPECT_EQ(f.events,
              (std::vector<std::string>{"down", "up in", "down", "repeat", "up in", "down"}));
}

TEST_F(TouchTest, ButtonImageFollowsStateAndBounds) {
    auto button = std::make_shared<Button>(Rect(0, 0, 60, 30));
    auto normal = uitest::solidImage(4, 4, "normal.png");
    button->setImage(normal, ControlState::Normal);
    EXPECT_EQ(button->imageView()->image(), normal);
    // The picture fills the button's bounds, so its frame is in the button's own coordinates.
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 0, 60, 30));
    button->setHighlighted(true);
    EXPECT_LT(button->imageView()->brightness(), 1.0f);  // darkened without its own picture
    auto pressed = uitest::solidImage(4, 4, "pressed.png");
    // Set while the button is already highlighted, so the picture has to change at once and the
    // darkening has to go.
    button->setImage(pressed, ControlState::Highlighted);
    EXPECT_EQ(button->imageView()->image(), pressed);
    EXPECT_EQ(button->imageView()->brightness(), 1.0f);
    // Moving to (10, 10) does not shift the picture inside the button, but the new size of 120 by
    // 50 reaches it without a layout call.
    button->setFrame(Rect(10, 10, 120, 50));
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 0, 120, 50));

    PropertyList fields;
    // The button is still highlighted, so the last field names the pressed picture and not the
    // normal one.
    button->describe(fields);
    EXPECT_EQ(fields.front().first, "class");
    EXPECT_EQ(std::get<std::string>(fields.front().second), "Button");
    EXPECT_EQ(std::get<std::string>(fields.back().second), "pressed.png");
    EXPECT_EQ(fields.back().first, "buttonImage");
}

TEST_F(TouchTest, MoreFingersThanASetHoldsInPlaceStillArriveAsOneEventInOrder) {
    auto window = makeWindow();
    auto view = std::make_shared<RecordingView>(Rect(0, 0, 1024, 768));
    view->setMultipleTouchEnabled(true);
    window->addSubview(view);

    // Two more than the set holds in place, so its other storage is used whatever that constant
    // is.
    const std::size_t fingers = TouchSet::kInlineTouches + 2;
    std::vector<Window::TouchPoint> down, moved;
    std::string ids;
    // Ids in falling order: the sets keep touch-down order, not id order.
    for (std::size_t i = 0; i < fingers; ++i) {
        const auto id = static_cast<int64_t>(100 - i);
        // Fingers stand 10 units apart in x, so each location tells which finger it belongs to.
        down.push_back({id, {10.0f * static_cast<float>(i), 10}});
        moved.push_back({id, {10.0f * static_cast<float>(i), 50}});
        ids += ' ';
        ids += std::to_string(id);
    }
    // One call carries all the fingers and must give one event, not one for each finger.
    window->sendTouches(TouchPhase::Began, down);
    window->sendTouches(TouchPhase::Moved, moved);
    window->sendTouches(TouchPhase::Ended, moved);

    // Builds the expected entry in RecordingView's format, such as "began 100 99 98 (all 3)" for
    // three fingers.
    const auto line = [&](const char* phase) {
        std::string text = phase;
        text += ids;
        text += " (all ";
        text += std::to_string(fingers);
        text += ')';
        return text;
    };
    EXPECT_EQ(view->calls, (std::vector<std::string>{line("began"), line("moved"), line("ended")}));
    // Locations are logged in set order too, so the last one belongs to the last finger put down.
    EXPECT_EQ(view->locations.back(), (Point{10.0f * static_cast<float>(fingers - 1), 50}));
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(TouchTest, TouchSetsCopyAndMoveTheirMembersInOrder) {
    // The sizes cover an empty set, a partly filled one, one exactly full in place and one that
    // has outgrown it.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{3}, TouchSet::kInlineTouches, TouchSet::kInlineTouches + 5}) {
        SCOPED_TRACE(size);
        std::vector<TouchPtr> members;
        for (std::size_t i = 0; i < size; ++i)
            members.push_back(std::make_shared<Touch>(static_cast<int64_t>(i), Point{}, 0.0, 1));
        TouchSet original(members);
        // With size 0 this adds a null pointer, which must leave the set empty.
        original.add(size ? members.front() : nullptr);  // already in: not added again
        // Compares pointers in order, so equal touches in other objects or in another order would
        // fail.
        const auto sameMembers = [&](const TouchSet& set) {
            return std::vector<TouchPtr>(set.begin(), set.end()) == members;
        };
        EXPECT_TRUE(sameMembers(original));

        TouchSet copy(original);
        EXPECT_TRUE(sameMembers(copy));
        EXPECT_TRUE(sameMembers(original));
        TouchSet moved(std::move(copy));
        EXPECT_TRUE(sameMembers(moved));
        EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_EQ(copy.anyObject(), nullptr);

        // Starts with a touch of its own, so assignment has to replace the contents and not append
        // to them.
        TouchSet assigned(std::vector<TouchPtr>{std::make_shared<Touch>(99, Point{}, 0.0, 1)});
        assigned = original;
        EXPECT_TRUE(sameMembers(assigned));
        assigned = std::move(moved);
        EXPECT_TRUE(sameMembers(assigned));
        EXPECT_EQ(assigned.size(), size);
        // back() on an empty vector is undefined, so size 0 stops here.
        if (size) {
            EXPECT_TRUE(assigned.contains(members.back().get()));
            // Moved members are not left behind: the list and the two sets still holding them.
            EXPECT_EQ(members.back().use_count(), 3);
        }
    }
}
