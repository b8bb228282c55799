/*
 * Answers time queries from one process-wide state, which holds both a steady-clock start point
 * and a manually set number. The mode flag picks the source on each read. Virtual time moves
 * through advanceTo, which stores the new time before it wakes the run loops, so a woken loop
 * reads the new value.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <chrono>

#include "platform/core/RunLoop.h"

namespace platform {

namespace {

using Steady = std::chrono::steady_clock;

struct ClockState {
    std::atomic<bool> isVirtual{false};
    std::atomic<double> virtualNow{0.0};
    Steady::time_point realStart = Steady::now();
    double epochAtStart =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
};

ClockState& clockState() {
    static ClockState s;
    return s;
}

}  // namespace

double Clock::now() {
    auto& s = clockState();
    if (s.isVirtual.load()) return s.virtualNow.load();
    return std::chrono::duration<double>(Steady::now() - s.realStart).count();
}

void Clock::useVirtualTime() {
    clockState().virtualNow.store(0.0);
    clockState().isVirtual.store(true);
}

void Clock::useRealTime() {
    clockState().realStart = Steady::now();
    clockState().isVirtual.store(false);
}

bool Clock::isVirtual() {
    return clockState().isVirtual.load();
}

void Clock::advanceTo(double time) {
    auto& s = clockState();
    if (!s.isVirtual.load()) return;
    double current = s.virtualNow.load();
    // An equal or earlier time is dropped without a wake-up: at 2.0, advanceTo(1.5) changes
    // nothing.
    if (time <= current) return;
    s.virtualNow.store(time);
    RunLoop::wakeAll();
}

double Clock::secondsSince1970() {
    return clockState().epochAtStart + now();
}

}  // namespace platform
