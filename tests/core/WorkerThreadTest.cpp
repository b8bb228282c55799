/*
 * Follows a worker from start to end: set-up runs first on the new thread, posts follow in order,
 * and stop and join finish it before the trace is read. The second test leaves the ending to the
 * destructor, then checks through a loop handle and a weak pointer that the loop let go of its
 * timer.
 */
#include "platform/core/WorkerThread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"

using namespace platform;

TEST(WorkerThread, RunsItsSetUpAndPostedWorkInOrderOnItsOwnNamedThread) {
    Clock::useVirtualTime();
    std::vector<std::string> trace;  // written on the worker only, read after join
    std::thread::id workerId;
    WorkerThread worker("audio");
    EXPECT_FALSE(worker.isRunning());
    EXPECT_TRUE(worker.start([&] {
        workerId = std::this_thread::get_id();
        trace.push_back("set-up on " + currentThreadName());
    }));
    EXPECT_TRUE(worker.isRunning());
    // A start while the worker runs is refused, and its function must leave no entry in the trace.
    EXPECT_FALSE(worker.start([&] { trace.push_back("a second start"); }));
    EXPECT_TRUE(worker.post([&] { trace.push_back("first"); }));
    EXPECT_TRUE(worker.post([&] {
        // Set-up wrote workerId earlier on this same thread, so reading it here needs no lock.
        EXPECT_EQ(std::this_thread::get_id(), workerId);
        trace.push_back("second");
    }));
    worker.stop();
    // Work posted after the stop may still be accepted, but never runs.
    worker.post([&] { trace.push_back("after the stop"); });
    worker.join();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_FALSE(worker.post([&] { trace.push_back("after the end"); }));
    EXPECT_TRUE(worker.loop().hasEnded());
    EXPECT_EQ(trace, (std::vector<std::string>{"set-up on audio", "first", "second"}));
}

TEST(WorkerThread, TheDestructorStopsAndJoinsAndReleasesTheTimersOfItsLoop) {
    Clock::useVirtualTime();
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    RunLoopHandle loop;
    {
        WorkerThread worker("keep-alive");
        // Only the timer's callback holds `held`; the timer itself is not kept.
        worker.start([&held] {
            RunLoop::current().scheduleTimer(2.0, true, [keep = std::move(held)] { (void)keep; });
        });
        // Copied out so that the loop's end can still be asked about after the worker is
        // destroyed.
        loop = worker.loop();
        EXPECT_FALSE(loop.hasEnded());
    }
    EXPECT_TRUE(loop.hasEnded());
    EXPECT_TRUE(watch.expired());
}
