#include <algorithm>
#include <chrono>
#include <thread>

#include "app/StopSignals.h"
#include "app/TimeDriver.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace app {
namespace {

// Longest real wait for the network in one step; each request also has its own time-out.
constexpr auto kLongestNetworkWait = std::chrono::seconds(30);

// Headless, the network answers in no virtual time: requests in flight are waited for in
// real time (and their answers delivered) before the clock moves on, so a script sees the
// same exchange however fast the machine and the server are.
void waitForNetwork(platform::RunLoop& loop) {
    auto& client = platform::HttpClient::shared();
    const auto giveUp = std::chrono::steady_clock::now() + kLongestNetworkWait;
    while (client.runningCount() > 0 && std::chrono::steady_clock::now() < giveUp &&
           StopSignals::received() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        loop.runDue();
    }
}

}  // namespace

bool VirtualTimeDriver::letTimePass(double seconds) {
    platform::RunLoop& loop = platform::RunLoop::main();
    const double start = platform::Clock::now();
    const double end = start + std::max(0.0, seconds);
    // Step times count from the start so that many small steps do not drift.
    for (long step = 1;; ++step) {
        if (StopSignals::received() != 0 || isClosed()) return false;
        double next = std::min(end, start + static_cast<double>(step) * kStep);
        waitForNetwork(loop);
        loop.runUntil(next);
        platform::RunLoop::waitForOtherLoopsIdle();
        if (next >= end) break;
    }
    // Work that other threads posted at the final instant.
    loop.runUntil(end);
    return !isClosed();
}

}  // namespace app
