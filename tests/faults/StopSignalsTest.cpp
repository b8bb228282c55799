#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/JigsyRun.h"

namespace {

using test_support::ScratchFolder;

// How a run that was sent a signal ended.
struct Ending {
    bool exited = false;  // false: still running after the grace time (then killed)
    int status = -1;
};

// Starts jigsy, lets it run a moment, sends `signalNumber` and waits a few seconds for it.
Ending stopWith(int signalNumber, const std::vector<std::string>& arguments) {
    pid_t pid = test_support::startJigsy(arguments);
    if (pid <= 0) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ::kill(pid, signalNumber);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    int status = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return {true, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return {};
}

struct StopCase {
    const char* name;
    int signalNumber;
    bool headless;
};

void PrintTo(const StopCase& stop, std::ostream* out) {
    *out << stop.name;
}

class StopSignals : public ::testing::TestWithParam<StopCase> {};

}  // namespace

// A script that would run for a day of virtual time (or a long real wait with a window)
// ends promptly on the signal, with 128 + the signal as its status, never 0.
TEST_P(StopSignals, EndTheRunWithTheConventionalStatus) {
    const StopCase& stop = GetParam();
    ScratchFolder folder;
    const std::string script = folder.write("script.txt", "wait 80000\nquit\n");
    std::vector<std::string> arguments{"--home", folder.file("home"), "--script", script};
    if (stop.headless) arguments.insert(arguments.begin(), "--headless");
    // The windowed run uses SDL's dummy drivers: no display or sound card needed.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Ending ending = stopWith(stop.signalNumber, arguments);
    ASSERT_TRUE(ending.exited) << "still running after the signal";
    EXPECT_EQ(ending.status, 128 + stop.signalNumber);
}

INSTANTIATE_TEST_SUITE_P(HeadlessAndWindowed, StopSignals,
                         ::testing::Values(StopCase{"HeadlessTerm", SIGTERM, true},
                                           StopCase{"HeadlessInterrupt", SIGINT, true},
                                           StopCase{"WindowedTerm", SIGTERM, false},
                                           StopCase{"WindowedInterrupt", SIGINT, false}),
                         [](const auto& info) { return std::string(info.param.name); });
