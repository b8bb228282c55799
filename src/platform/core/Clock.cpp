/*
 * Supplies the program's time, either from a steady clock or from a virtual value moved by
 * advanceTo. A single shared state holds both, and advancing it also wakes the run loops, since a
 * virtual wait has no timeout of its own.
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

ClockState& state() {
    static ClockState s;
    return s;
}

}  // namespace

double Clock::now() {
    auto& s = state();
    if (s.isVirtual.load()) return s.virtualNow.load();
    return std::chrono::duration<double>(Steady::now() - s.realStart).count();
}

void Clock::useVirtualTime() {
    // Zeroed before the switch, so a reader that sees virtual mode does not pick up the value of
    // an earlier virtual run.
    state().virtualNow.store(0.0);
    state().isVirtual.store(true);
}

void Clock::useRealTime() {
    state().realStart = Steady::now();
    state().isVirtual.store(false);
}

bool Clock::isVirtual() {
    return state().isVirtual.load();
}

void Clock::advanceTo(double time) {
    auto& s = state();
    if (!s.isVirtual.load()) return;
    double current = s.virtualNow.load();
    // Equal or earlier times return without waking any loop.
    if (time <= current) return;
    s.virtualNow.store(time);
    RunLoop::wakeAll();
}

double Clock::secondsSince1970() {
    return state().epochAtStart + now();
}

}  // namespace platform
