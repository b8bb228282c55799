// Views, animations, navigation and touches belong to the main thread: builds with
// assertions abort with a clear message when another thread touches them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "UiTestSupport.h"
#include "platform/core/Thread.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

using namespace platform;

// Runs `work` on a thread named "audio" and waits for it.
void onAudioThread(const std::function<void()>& work) {
    // Joining before the return keeps everything that `work` captured by reference alive while the
    // thread runs.
    std::thread([&] {
        // The first expected message quotes this name, so the two must change together.
        setCurrentThreadName("audio");
        work();
    }).join();
}

using MainThreadTest = uitest::VirtualTimeTest;

TEST_F(MainThreadTest, ViewsAnimationsNavigationAndTouchesAbortOffTheMainThread) {
#ifdef NDEBUG
    // GTEST_SKIP returns from the test, so with NDEBUG the death checks below are compiled but not
    // run.
    GTEST_SKIP() << "release builds leave the main-thread checks out";
#endif
    // In this style each death check starts the test program afresh and runs this test up to that
    // check, instead of only forking. That suits statements that start threads of their own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
    // The statement runs in a child process, so the view here keeps its alpha; the text is a
    // pattern searched for in what the child writes to stderr.
    EXPECT_DEATH(onAudioThread([&] { view->setAlpha(0.5f); }),
                 "A change to a view must run on the main thread; it ran on thread \"audio\"");
    EXPECT_DEATH(onAudioThread([&] { ViewAnimation::begin("fade"); }),
                 "A view animation must run on the main thread");
    // The stack holds just its root, which a pop leaves alone, so the abort can come only from the
    // thread check.
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    EXPECT_DEATH(onAudioThread([&] { navigation->popViewController(false); }),
                 "Navigation must run on the main thread");
    auto window = uitest::makeWindow();
    EXPECT_DEATH(onAudioThread([&] {
                     window->sendTouch(1, TouchPhase::Began, {5, 5});
                 }),
                 "Touch delivery must run on the main thread");
}

// The counterpart to the death test: similar calls on the right thread must go through, and this
// one also runs in release builds.
TEST_F(MainThreadTest, TheMainThreadItselfPassesEveryCheck) {
    auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
    view->setAlpha(0.5f);
    auto window = uitest::makeWindow();
    window->addSubview(view);
    window->sendTouch(1, TouchPhase::Began, {5, 5});
    window->sendTouch(1, TouchPhase::Ended, {5, 5});
    EXPECT_FLOAT_EQ(view->alpha(), 0.5f);
}

}  // namespace
