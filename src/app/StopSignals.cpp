#include "app/StopSignals.h"

#include <signal.h>

#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void noteStopSignal(int signalNumber) {
    receivedSignal = signalNumber;
}

}  // namespace

void StopSignals::install() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait returns early and the loop sees the signal sooner.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignals::received() {
    return receivedSignal;
}

}  // namespace app
