// The scene board runs sounds on an audio thread of its own, which starts with the board and
// ends when it is left. Entering and leaving it many times in one run must neither hang nor
// crash: each time, that thread's run loop ends while the main thread may still post to it
// or wake it.

#include <gtest/gtest.h>

#include <string>

#include "support/JigsyRun.h"

namespace {

using namespace test_support;
using nlohmann::json;

// ThreadSanitizer sees a race the first time it happens and runs the game many times slower;
// without it, a fault shows only now and then, so the release run is long. AddressSanitizer
// checks every cycle's teardown (a loop or a player used after it went) but runs the game
// several times slower; seeking the rare interleavings is the release run's work, so it takes
// a fifth of the cycles.
#if defined(__SANITIZE_THREAD__)
constexpr int kCycles = 15;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kCycles = 30;
#else
constexpr int kCycles = 150;
#endif

TEST(BoardThreadsProcessTest, EnteringAndLeavingTheSceneBoardManyTimes) {
    ScratchFolder folder;
    std::string script;
    // On the phone: the board's small back button, then the selection's first scene icon.
    for (int i = 0; i < kCycles; ++i)
        script += "tap 445 31\nwait 1\ntap 235 160\nwait 1\n";
    script += "dump " + folder.file("end.json") + "\n";
    const HeadlessRun run =
        runHeadless(folder, script, {"--device", "iphone", "--open-puzzle", "2:11"});
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
    int entered = 0, left = 0;
    for (const json& nav : eventsOfType(readJsonLines(run.eventsPath), "nav")) {
        if (nav["op"] == "push" && nav["controller"] == "GamePlayLocationViewController_IP")
            ++entered;
        if (nav["op"] == "pop") ++left;
    }
    EXPECT_EQ(entered, kCycles + 1);
    EXPECT_EQ(left, kCycles);
    EXPECT_EQ(readJsonFile(folder.file("end.json"))["controllers"].back(),
              "GamePlayLocationViewController_IP");
}

}  // namespace
