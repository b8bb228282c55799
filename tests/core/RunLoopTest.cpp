/*
 * Exercises run loops on a virtual clock: when delayed calls, timers and posts run, how they are
 * cancelled or dropped, and how other threads reach a loop. The fixture makes the test's own
 * thread the main loop, whose work runs inside runUntil, which also carries the clock to the given
 * time. Tests with a background loop pass its handle out through a promise, and join the thread
 * before the locals it captured go away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

using namespace platform;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Expected times such as 0.25 are absolute, so they count on the clock reading zero after
        // this call.
        Clock::useVirtualTime();
        RunLoop::markCurrentAsMain();
    }
    RunLoop& loop() { return RunLoop::main(); }
    std::vector<std::string> order;
};

}  // namespace

TEST_F(RunLoopTest, RunsByDueTimeThenBySchedulingOrder) {
    auto target = std::make_shared<int>(0);
    loop().performAfterDelay(
        target, [&] { order.push_back("b@0.2"); }, 0.2);
    loop().performAfterDelay(
        target, [&] { order.push_back("a@0.1"); }, 0.1);
    loop().performAfterDelay(
        target, [&] { order.push_back("c@0.2"); }, 0.2);
    // Queued last yet expected first: a post carries no delay, so it is due before the call at
    // 0.1.
    loop().post([&] { order.push_back("posted"); });
    loop().runUntil(1.0);
    // b and c are both due at 0.2, so the tie falls to the order in which they were scheduled.
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "a@0.1", "b@0.2", "c@0.2"}));
}

TEST_F(RunLoopTest, CallbacksRunAtTheirExactVirtualTime) {
    std::vector<double> times;
    auto target = std::make_shared<int>(0);
    loop().performAfterDelay(
        target,
        [&] {
            times.push_back(Clock::now());
            // Work scheduled from a callback counts from the callback's own time.
            loop().performAfterDelay(
                target, [&] { times.push_back(Clock::now()); }, 0.3);
        },
        0.25);
    // Stopping at 0.5 tells the two readings apart: a nested delay counted from the start would be
    // due at 0.3 and would have run by now.
    loop().runUntil(0.5);
    ASSERT_EQ(times.size(), 1u);  // the nested call is due at 0.55
    loop().runUntil(1.0);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_DOUBLE_EQ(times[0], 0.25);
    EXPECT_DOUBLE_EQ(times[1], 0.55);
    EXPECT_DOUBLE_EQ(Clock::now(), 1.0);
}

TEST_F(RunLoopTest, CancelRemovesOnlyThatTargetsDelayedCalls) {
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    loop().performAfterDelay(
        a, [&] { order.push_back("a1"); }, 0.1);
    loop().performAfterDelay(
        b, [&] { order.push_back("b"); }, 0.1);
    loop().performAfterDelay(
        a, [&] { order.push_back("a2"); }, 0.2);
    auto timer = loop().scheduleTimer(0.15, false, a, [&] { order.push_back("timer-a"); });
    // Drops a1 and a2 but leaves the timer, although it has the same target.
    loop().cancelPerformRequests(a);
    loop().runUntil(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "timer-a"}));
}

TEST_F(RunLoopTest, CallbackMayCancelLaterWorkOfItsTarget) {
    auto a = std::make_shared<int>(1);
    loop().performAfterDelay(
        a,
        [&] {
            order.push_back("first");
            // The loop is still inside a call of this target when its queue changes; the call due
            // at 0.2 must be gone when the loop goes on.
            loop().cancelPerformRequests(a);
        },
        0.1);
    loop().performAfterDelay(
        a, [&] { order.push_back("second"); }, 0.2);
    loop().runUntil(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST_F(RunLoopTest, WorkOfADestroyedTargetNeverRuns) {
    auto a = std::make_shared<int>(1);
    loop().performAfterDelay(
        a, [&] { order.push_back("delayed"); }, 0.1);
    auto timer = loop().scheduleTimer(0.05, true, a, [&] { order.push_back("tick"); });
    // The callbacks capture by reference and keep nothing alive, so this is the last owner. If the
    // loop held its targets strongly, both callbacks would still run.
    a.reset();
    loop().runUntil(1.0);
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, RepeatingTimerTicksOnTheVirtualClockUntilInvalidated) {
    std::vector<double> ticks;
    auto owner = std::make_shared<int>(0);
    // Declared before it is assigned so that the callback can refer to it; it is set by the time
    // runUntil fires the first tick.
    std::shared_ptr<Timer> timer;
    timer = loop().scheduleTimer(0.25, true, owner, [&] {
        ticks.push_back(Clock::now());
        // The timer is invalidated from within its own tick, so the tick due at 1.0 must not come
        // although the loop runs on to 2.0.
        if (ticks.size() == 3) timer->invalidate();
    });
    loop().runUntil(2.0);
    // Comparing doubles exactly works here because multiples of 0.25 are exact in binary.
    EXPECT_EQ(ticks, (std::vector<double>{0.25, 0.5, 0.75}));
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, InvalidatingATimerReleasesWhatItsCallbackHolds) {
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    auto timer = loop().scheduleTimer(1.0 / 30, true, [keep = held] { (void)keep; });
    held.reset();
    EXPECT_FALSE(watch.expired());
    // The callback has to be destroyed within this call: the loop does not run again, and `timer`
    // still holds the timer object.
    timer->invalidate();
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopTest, PostsFromAnotherThreadArriveInOrderOnTheMainLoop) {
    std::atomic<int> sum{0};
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            loop().post([&, i] { seen.push_back(i); });
        sum = 1;
    });
    // After the join all hundred posts are queued. `seen` needs no lock, since the callbacks that
    // fill it run on this thread.
    worker.join();
    // The posts are already due, so running up to the present time is enough and the clock need
    // not move.
    loop().runUntil(Clock::now());
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST_F(RunLoopTest, ABackgroundLoopRunsItsWorkAtVirtualTimeBeforeMainMovesOn) {
    // The loop belongs to the thread that asks for it, so the audio thread must create it and hand
    // its handle back.
    std::promise<RunLoopHandle> ready;
    std::thread audio([&] {
        RunLoop& own = RunLoop::current();
        auto keepAlive = own.scheduleTimer(2.0, true, [] {});
        ready.set_value(own.handle());
        own.run();
        keepAlive->invalidate();
    });
    const RunLoopHandle audioLoop = ready.get_future().get();
    audioLoop.waitUntilRunning();
    std::vector<std::string> trace;
    audioLoop.postAfterDelay(0.5, [&] {
        loop().post([&] { trace.push_back("from-audio@" + std::to_string(Clock::now())); });
    });
    auto target = std::make_shared<int>(0);
    loop().performAfterDelay(
        target, [&] { trace.push_back("main@0.6"); }, 0.6);
    // Main has to stop at 0.5 and let the audio loop post back before it steps to 0.6; otherwise
    // the entries would swap or carry a later time.
    loop().runUntil(1.0);
    // The stop lets run() return on the audio thread, which the join then waits for.
    audioLoop.stop();
    audio.join();
    ASSERT_EQ(trace.size(), 2u);
    // Both sides go through to_string, so the time compares as the same text, "0.500000".
    EXPECT_EQ(trace[0], "from-audio@" + std::to_string(0.5));
    EXPECT_EQ(trace[1], "main@0.6");
}

TEST_F(RunLoopTest, TheMainLoopIsReachedFromOtherThreadsThroughItsHandle) {
    EXPECT_TRUE(RunLoop::mainHandle() == loop().handle());
    EXPECT_TRUE(loop().isCurrent());
    std::thread other([&] {
        // The same loop object answers by the calling thread, not by being the main loop.
        EXPECT_FALSE(loop().isCurrent());
        EXPECT_TRUE(RunLoop::mainHandle().post([&] { order.push_back("posted"); }));
    });
    other.join();
    loop().runUntil(Clock::now());
    EXPECT_EQ(order, (std::vector<std::string>{"posted"}));
}

// A loop ends with its thread: what was still queued on it is released, and posting to it,
// stopping it or invalidating its timers afterwards does nothing.
TEST_F(RunLoopTest, ALoopEndsWithItsThreadAndReleasesItsWork) {
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    std::shared_ptr<Timer> timer;
    RunLoopHandle handle;
    std::thread worker([&, keep = std::move(held)]() mutable {
        RunLoop& own = RunLoop::current();
        timer = own.scheduleTimer(10.0, true, [keep] { (void)keep; });
        own.postAfterDelay(5.0, [keep] { (void)keep; });
        // From here only the timer's callback and the delayed call own the object, so `watch`
        // expires only if the ending loop releases both.
        keep.reset();
        handle = own.handle();
    });
    // The thread ends without running its loop, with work still queued for 5 and 10 seconds. The
    // join also makes `timer` and `handle`, set on the worker, ready to read here.
    worker.join();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(handle.hasEnded());
    EXPECT_FALSE(handle.post([] { ADD_FAILURE() << "ran on an ended loop"; }));
    handle.stop();
    // The timer object outlives its loop through this pointer, but must count as invalid once the
    // loop has ended.
    EXPECT_FALSE(timer->isValid());
    timer->invalidate();
}

// Threads start their loops and end them while the main thread posts to them, stops them and
// invalidates their timers, and another thread keeps moving the virtual clock (which wakes
// every loop). Work posted to a live loop runs; work posted to an ended one is dropped.
TEST_F(RunLoopTest, PostingToWakingAndStoppingLoopsWhileTheyEndIsSafe) {
    std::atomic<bool> done{false};
    std::thread clockMover([&] {
        double t = Clock::now();
        while (!done)
            Clock::advanceTo(t += 1e-3);
    });
    for (int round = 0; round < 200; ++round) {
        std::promise<std::pair<RunLoopHandle, std::shared_ptr<Timer>>> ready;
        std::atomic<int> ran{0};
        std::thread worker([&] {
            RunLoop& own = RunLoop::current();
            auto keepAlive = own.scheduleTimer(2.0, true, [] {});
            ready.set_value({own.handle(), keepAlive});
            own.run();
        });
        auto [handle, keepAlive] = ready.get_future().get();
        // Posted ahead of the stop below, which is why `ran` must reach at least 1 in each round.
        EXPECT_TRUE(handle.post([&] { ++ran; }));
        // The init capture gives the callback its own copy of the handle; before C++20 a lambda
        // cannot capture a structured binding by its plain name.
        handle.post([handle = handle] { handle.stop(); });
        // Keeps posting until the loop has ended; the last posts land on a loop that stops.
        while (handle.post([&] { ++ran; }))
            keepAlive->isValid();
        keepAlive->invalidate();
        handle.stop();
        // `ran` and `ready` belong to this round and the worker refers to them, so it must end
        // before they do.
        worker.join();
        EXPECT_FALSE(handle.post([&] { ++ran; }));
        EXPECT_GE(ran.load(), 1);
    }
    done = true;
    clockMover.join();
}
