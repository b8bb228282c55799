// A run loop's steady state allocates nothing: timers that are already scheduled fire, the
// virtual clock moves and waits for a background loop, without touching the heap. Counted by
// replacing the global allocation functions in this test binary.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <new>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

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
    counting = true;
    step(11.0);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_NEAR(ticks - ticksBefore, 300, 1);
    EXPECT_GE(slowTicks, 40);

    backgroundLoop.stop();
    background.join();
    tick->invalidate();
    slow->invalidate();
}
