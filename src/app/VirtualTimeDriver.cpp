#include <algorithm>

#include "app/TimeDriver.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

namespace app {

bool VirtualTimeDriver::letTimePass(double seconds) {
    platform::RunLoop& loop = platform::RunLoop::main();
    const double start = platform::Clock::now();
    const double end = start + std::max(0.0, seconds);
    // Step times count from the start so that many small steps do not drift.
    for (long step = 1;; ++step) {
        double next = std::min(end, start + static_cast<double>(step) * kStep);
        loop.runUntil(next);
        platform::RunLoop::waitForOtherLoopsIdle();
        if (next >= end) break;
    }
    // Work that other threads posted at the final instant.
    loop.runUntil(end);
    return true;
}

}  // namespace app
