// A run loop's steady state allocates nothing: timers that are already scheduled fire, the
// virtual clock moves and waits for a background loop, without touching the heap.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "support/AllocationCount.h"

using namespace platform;

TEST(RunLoopAllocation, SteadyTicksOnTheVirtualClockAllocateNothing) {
    Clock::useVirtualTime();
    RunLoop::markCurrentAsMain();
    RunLoop& loop = RunLoop::main();
    auto owner = std::make_shared<int>(0);
    int ticks = 0, slowTicks = 0;
    auto tick = loop.scheduleTimer(1.0 / 30, true, owner, [&] { ++ticks; });
    auto slow = loop.scheduleTimer(0.25, true, [&] { ++slowTicks; });

    // A background loop with its keep-alive timer, as the scene board's audio thread has.
    std::promise<RunLoopHandle> ready;
    std::thread background([&] {
        RunLoop& own = RunLoop::current();
        auto keepAlive = own.scheduleTimer(2.0, true, [] {});
        ready.set_value(own.handle());
        own.run();
        keepAlive->invalidate();
    });
    const RunLoopHandle backgroundLoop = ready.get_future().get();
    backgroundLoop.waitUntilRunning();

    const auto step = [&](double until) {
        for (double t = Clock::now(); t < until;) {
            t += 1.0 / 60;
            loop.runUntil(t);
            RunLoop::waitForOtherLoopsIdle();
        }
    };
    step(1.0);  // warm-up: the queues reach their size
    const int ticksBefore = ticks;
    long allocations = 0;
    {
        const support::AllocationCount counted;
        step(11.0);
        allocations = counted.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_NEAR(ticks - ticksBefore, 300, 1);
    EXPECT_GE(slowTicks, 40);

    backgroundLoop.stop();
    background.join();
    tick->invalidate();
    slow->invalidate();
}
