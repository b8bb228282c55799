#include <gtest/gtest.h>

#include <cstdio>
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

// The splash in a real window draws a frame only when a picture changes (its intro loop and
// the play button change a few times a second), and then only the part that changed.
TEST(WindowPacingProcessTest, TheSplashDrawsAFewFramesASecondAndOnlyWhatChanged) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run";
    ScratchFolder folder;
    constexpr double kSeconds = 12;
    const std::string script = folder.write("wait.txt", "wait " + std::to_string(kSeconds) + "\n");
    auto run = runProgram({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                           "/usr/bin/env", "SDL_AUDIODRIVER=dummy", "JIGSY_MARK_FIRST_FRAME=1",
                           "ASAN_OPTIONS=detect_leaks=0", jigsyPath(), "--home",
                           folder.file("home"), "--windowed", "--script", script});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    unsigned long long frames = 0, pixels = 0;
    const auto mark = run.err.find("jigsy: ");
    const auto drawn = run.err.find(" frames presented, ", mark);
    ASSERT_NE(drawn, std::string::npos) << run.err;
    ASSERT_EQ(std::sscanf(run.err.c_str() + run.err.rfind("jigsy: ", drawn),
                          "jigsy: %llu frames presented, %llu pixels drawn", &frames, &pixels),
              2)
        << run.err;
    EXPECT_GE(frames, 10u) << "the intro plays";
    EXPECT_LE(frames, static_cast<unsigned long long>(6 * kSeconds));
    // The window is the 1024x768 screen: the first frame draws all of it, the others at most
    // half (the intro's characters and the play button), however many a loaded machine skips.
    constexpr unsigned long long kScreen = 1024 * 768;
    EXPECT_LT(pixels - kScreen, (frames - 1) * kScreen / 2);
}

}  // namespace
