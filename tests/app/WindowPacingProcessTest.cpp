#include <gtest/gtest.h>

#include <filesystem>

#include "support/JigsyRun.h"

namespace {

using namespace test_support;

// A scripted drag over a character board in a real window (a private X server) keeps to its
// script's time: frames the machine cannot draw in time are left out rather than stretching
// the script. The game's own clock, read by the dumps around the drag, measures it; the
// margin leaves room for a loaded machine.
TEST(WindowPacingProcessTest, AFiveSecondDragInARealWindowTakesFiveSeconds) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run";
    ScratchFolder folder;
    const std::string before = folder.file("before.json"), after = folder.file("after.json");
    const std::string script = folder.write(
        "drag.txt", "wait 1\ndump " + before + "\ndrag 100 600 900 200 5\ndump " + after + "\n");
    auto run = runProgram({"/usr/bin/xvfb-run", "-a", "/usr/bin/env", "SDL_AUDIODRIVER=dummy",
                           // The X and GL libraries a real window loads keep memory to the end.
                           "ASAN_OPTIONS=detect_leaks=0", jigsyPath(), "--home",
                           folder.file("home"), "--open-puzzle", "1:1", "--script", script});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const double start = readJsonFile(before)["time"].get<double>();
    const double end = readJsonFile(after)["time"].get<double>();
    // The script keeps its own clock: when the first dump runs late on a loaded machine, the
    // drag still ends on time, so the span can come out a little short.
    EXPECT_GT(end - start, 4.9);
    EXPECT_LT(end - start, 5.5);
}

}  // namespace
