/*
 * Pushes hand-made SDL events into SDL's queue, lets a window session on the dummy driver run, and
 * checks what comes out at the other end. Queued events take effect when letTimePass runs, so a
 * test queues a batch first and then makes the call; what one letTimePass(0) finds waiting counts
 * as one frame. The fixture puts a logging view over the whole screen, so touches show up there in
 * points. The remaining tests read the session itself: its frame count, its callbacks, and the
 * result of letTimePass, which turns false once the window has closed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "app/WindowSession.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

using namespace platform;

// Keeps two records of the same handler calls: entries has one item per touch, calls one per
// handler call. Four fingers in one call and four calls with one finger each give equal entries
// but different calls.
class TouchLog : public View {
public:
    using View::View;
    struct Entry {
        TouchPhase phase;
        int64_t id;
        Point location;
    };
    std::vector<Entry> entries;
    // One per call: its phase and how many touches it carried.
    std::vector<std::pair<TouchPhase, std::size_t>> calls;

    void touchesBegan(const TouchSet& t, const TouchEvent&) override { note(t); }
    void touchesMoved(const TouchSet& t, const TouchEvent&) override { note(t); }
    void touchesEnded(const TouchSet& t, const TouchEvent&) override { note(t); }

private:
    void note(const TouchSet& touches) {
        // The first touch's phase stands for the whole call, so the set must not be empty.
        calls.push_back({(*touches.begin())->phase(), touches.size()});
        for (const auto& touch : touches)
            entries.push_back({touch->phase(), touch->id(), touch->locationInWindow()});
    }
};

// A real session on SDL's dummy video driver: a 480x320-point phone screen at scale 2 opens
// a 960x640 window, so window positions are twice the points.
class WindowSessionTest : public testing::Test {
protected:
    void SetUp() override {
        // SDL picks its driver when video starts, so this has to come before the session opens;
        // the final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A window runs on real time; other tests of this binary may have left the clock
        // virtual.
        Clock::useRealTime();
        RunLoop::markCurrentAsMain();
        // Comes before the Window is made, because a default Window takes its size from the
        // configured device.
        Device::configure(DeviceProfile::forClass(DeviceClass::iPhone));
        screen_ = std::make_shared<Window>();
        log_ = std::make_shared<TouchLog>(Rect(0, 0, 480, 320));
        // Without this the view would get only the first touch while holding it, and the second
        // finger of a test would never be logged.
        log_->setMultipleTouchEnabled(true);
        screen_->addSubview(log_);
        screen_->makeKeyAndVisible();
        std::string error;
        session_ = app::WindowSession::open(*screen_, {}, error);
        // A fatal failure in SetUp keeps the test body from running, so tests use session_ without
        // checking it for null.
        ASSERT_TRUE(session_) << error;
    }
    // The session was opened on a reference to *screen_, so it goes while the window still exists.
    void TearDown() override { session_.reset(); }

    // SDL_PushEvent gives 1 when the event is queued, 0 when a filter drops it and a negative
    // value on error. The assertion leaves only this helper, so a test carries on after a failed
    // push.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
    // Takes window pixels, not points: x 200 is point 100 in the default window.
    static SDL_Event mouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = 0;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window, 0 to 1, so x 0.5 is point 240 on the
    // 480-point screen.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 5;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    std::shared_ptr<Window> screen_;
    std::shared_ptr<TouchLog> log_;
    std::unique_ptr<app::WindowSession> session_;
};

// Six events give five entries, as the last motion has no button down. The finger's SDL id 77 does
// not show: it gets 2 because the mouse already holds 1.
TEST_F(WindowSessionTest, TheMouseIsTouchOneAndFingersTakeTheNextNumbers) {
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 100));
    push(mouseMotion(400, 300));
    push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    push(finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    push(mouseButton(SDL_MOUSEBUTTONUP, 410, 310));
    push(mouseMotion(0, 0));  // no button down: not a touch
    ASSERT_TRUE(session_->letTimePass(0));

    const auto& e = log_->entries;
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].phase, TouchPhase::Began);
    EXPECT_EQ(e[0].id, 1);
    EXPECT_EQ(e[0].location, (Point{100, 50}));
    EXPECT_EQ(e[1].phase, TouchPhase::Moved);
    EXPECT_EQ(e[1].location, (Point{200, 150}));
    EXPECT_EQ(e[2].id, 2);
    EXPECT_EQ(e[2].location, (Point{240, 80}));
    EXPECT_EQ(e[3].phase, TouchPhase::Ended);
    EXPECT_EQ(e[3].id, 2);
    EXPECT_EQ(e[4].phase, TouchPhase::Ended);
    EXPECT_EQ(e[4].id, 1);
    EXPECT_EQ(e[4].location, (Point{205, 155}));
}

TEST_F(WindowSessionTest, FingersOfOneFrameArriveAsOneEventPerPhase) {
    for (SDL_FingerID id = 1; id <= 4; ++id)
        push(finger(SDL_FINGERDOWN, id, 0.1f * static_cast<float>(id), 0.5f));
    ASSERT_TRUE(session_->letTimePass(0));
    // Each finger moves twice within the next frame; the event holds each at its last place.
    for (int step = 1; step <= 2; ++step)
        for (SDL_FingerID id = 1; id <= 4; ++id)
            push(finger(SDL_FINGERMOTION, id, 0.1f * static_cast<float>(id), 0.5f + 0.1f * step));
    ASSERT_TRUE(session_->letTimePass(0));
    for (SDL_FingerID id = 1; id <= 4; ++id)
        push(finger(SDL_FINGERUP, id, 0.1f * static_cast<float>(id), 0.7f));
    ASSERT_TRUE(session_->letTimePass(0));

    using Call = std::pair<TouchPhase, std::size_t>;
    EXPECT_EQ(log_->calls,
              (std::vector<Call>{
                  {TouchPhase::Began, 4}, {TouchPhase::Moved, 4}, {TouchPhase::Ended, 4}}));
    ASSERT_EQ(log_->entries.size(), 12u);
    // Entries 4 to 7 are the moves. The first step's 0.6 (point 192) must not appear, only the
    // second's 0.7 (point 224).
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_FLOAT_EQ(log_->entries[i].location.y, 0.7f * 320) << i;
}

// Merging a frame's events must stop at a lift: the same SDL finger id begins again as a new
// touch, and that one is still down at the end.
TEST_F(WindowSessionTest, AFingerThatLiftsAndComesBackInOneFrameIsTwoTouches) {
    push(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    push(finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
    push(finger(SDL_FINGERDOWN, 9, 0.25f, 0.5f));
    ASSERT_TRUE(session_->letTimePass(0));
    using Call = std::pair<TouchPhase, std::size_t>;
    EXPECT_EQ(log_->calls,
              (std::vector<Call>{
                  {TouchPhase::Began, 1}, {TouchPhase::Ended, 1}, {TouchPhase::Began, 1}}));
    EXPECT_EQ(screen_->activeTouchCount(), 1u);
}

// The session's one window (the test cannot reach it otherwise).
SDL_Window* onlyWindow() {
    // Unused ids give null and are skipped; the first live one is the right one only while a
    // single window is open.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// Fingers reach the screen through the same letterbox as the mouse: a 1280x640 window shows
// the 480x320 screen at twice its size between bars 160 pixels wide.
TEST_F(WindowSessionTest, FingersAndTheMouseMeetTheScreenInsideTheLetterbox) {
    SDL_Window* window = onlyWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1280, 640);
    // Lets the session take in the new size before any position is converted with it.
    ASSERT_TRUE(session_->letTimePass(0));
    push(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    push(finger(SDL_FINGERDOWN, 2, 160.0f / 1280, 0.25f));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 1100, 600));
    ASSERT_TRUE(session_->letTimePass(0));
    const auto& e = log_->entries;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].location, (Point{240, 160}));
    // Pixel 160 is exactly the picture's left edge, hence point x 0.
    EXPECT_EQ(e[1].location, (Point{0, 80}));
    EXPECT_EQ(e[2].id, 3) << "the mouse takes the next free number";
    EXPECT_EQ(e[2].location, (Point{(1100 - 160) / 2.0f, 300}));
}

TEST_F(WindowSessionTest, OtherButtonsAndTouchGeneratedMouseEventsAreNoTouches) {
    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    right.button.button = SDL_BUTTON_RIGHT;
    push(right);
    SDL_Event synthetic = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    // SDL marks mouse events it makes from touches with this id; counting them would report a
    // finger twice.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    push(synthetic);
    ASSERT_TRUE(session_->letTimePass(0));
    EXPECT_TRUE(log_->entries.empty());

    // While the real mouse is down, a made-up motion from a finger moves nothing.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    SDL_Event madeUp = mouseMotion(300, 300);
    madeUp.motion.which = SDL_TOUCH_MOUSEID;
    push(madeUp);
    ASSERT_TRUE(session_->letTimePass(0));
    ASSERT_EQ(log_->entries.size(), 1u);
    EXPECT_EQ(log_->entries[0].phase, TouchPhase::Began);
}

TEST_F(WindowSessionTest, ClosingTheWindowEndsTheRun) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(session_->letTimePass(10));
    session_->runUntilClosed();  // returns at once: already closed
}

SDL_Event keyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    return e;
}

// The guard receives a function that closes the window. Keeping it and calling it after the guard
// has returned still works, so the answer may come later than the question.
TEST_F(WindowSessionTest, WithAGuardClosingAsksItAndEndsOnlyWhenItLets) {
    std::vector<std::function<void()>> asked;
    session_->setCloseGuard([&](const std::function<void()>& close) { asked.push_back(close); });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    push(keyDown(SDLK_F4, KMOD_LALT));
    push(keyDown(SDLK_ESCAPE));  // not kiosk, not fullscreen: nothing
    ASSERT_TRUE(session_->letTimePass(0));
    // The quit event and Alt+F4 asked; plain Escape asks only once kiosk mode is on.
    EXPECT_EQ(asked.size(), 2u);

    session_->setKiosk(true);
    push(keyDown(SDLK_ESCAPE));
    ASSERT_TRUE(session_->letTimePass(0));
    ASSERT_EQ(asked.size(), 3u);
    asked.back()();  // the guard lets the window close
    EXPECT_FALSE(session_->letTimePass(10));
}

// Of three presses only the plain one counts: Ctrl+M and the key's auto-repeat are ignored.
TEST_F(WindowSessionTest, TheMKeyTogglesMuting) {
    int toggles = 0;
    session_->setMuteToggle([&] { ++toggles; });
    push(keyDown(SDLK_m));
    push(keyDown(SDLK_m, KMOD_LCTRL));
    SDL_Event held = keyDown(SDLK_m);
    held.key.repeat = 1;
    push(held);
    ASSERT_TRUE(session_->letTimePass(0));
    EXPECT_EQ(toggles, 1);
}

// The wheel over a row scrolls it; window positions are twice the points here.
TEST_F(WindowSessionTest, TheWheelScrollsTheRowUnderThePointer) {
    auto row = std::make_shared<ScrollView>(Rect(0, 100, 480, 120));
    row->setContentSize({2000, 120});
    screen_->addSubview(row);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    wheel.wheel.preciseY = -2;
    wheel.wheel.mouseX = 400;
    wheel.wheel.mouseY = 300;  // point y 150: on the row
    push(wheel);
    SDL_Event above = wheel;
    above.wheel.mouseY = 100;  // point y 50: above it
    push(above);
    // The wheel scroll glides, so twice its duration lets it settle before the offset is read.
    ASSERT_TRUE(session_->letTimePass(ScrollView::kWheelGlideDuration * 2));
    // Two lines at an eighth of the row's width each: 2 * 60 = 120 points, sideways although the
    // wheel turned vertically. The event above the row adds nothing, or this would be 240.
    EXPECT_EQ(row->contentOffset(), (Point{2 * 480 / 8.0f, 0}));
    EXPECT_TRUE(log_->entries.empty()) << "the wheel is no touch";
}

// All bytes start at 255, so the picture is opaque and only red varies: 0 gives cyan, 255 white,
// and a switch between them changes pixels.
ImagePtr solidPicture(uint8_t red) {
    std::vector<uint8_t> rgba(8 * 8 * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = red;
    return Image::fromPixels(8, 8, std::move(rgba));
}

// Frames are counted by the window; wall-clock spans here only bound them from above.
TEST_F(WindowSessionTest, AnIdleScreenDrawsOnceAndALoopingPictureOnlyAtItsChanges) {
    // Also gets the first frame out of the way, so the count taken below covers the animation
    // alone.
    ASSERT_TRUE(session_->letTimePass(0.5));
    EXPECT_LE(session_->framesPresented(), 2u) << "nothing changes: the first frame only";

    // Two pictures a second, looping forever: a frame at each picture change, not each refresh.
    auto pictures = std::make_shared<ImageView>(Rect(0, 0, 40, 40));
    pictures->setAnimationImages({solidPicture(0), solidPicture(255)});
    pictures->setAnimationDuration(1.0);
    pictures->setAnimationRepeatCount(0);
    log_->addSubview(pictures);
    pictures->startAnimating();
    const uint64_t before = session_->framesPresented();
    // Pictures last 0.5 s each, so changes fall at about 0.5, 1.0 and 1.5 s: four frames with the
    // start. The bounds of 3 and 6 leave room for a slow machine.
    ASSERT_TRUE(session_->letTimePass(1.6));
    const uint64_t frames = session_->framesPresented() - before;
    EXPECT_GE(frames, 3u) << "the start and at least two picture changes";
    EXPECT_LE(frames, 6u);
}

}  // namespace
