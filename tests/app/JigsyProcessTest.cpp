/*
 * Runs the jigsy program as a separate process on short scripts and judges it from outside, by its
 * exit status, error text, JSON dumps, PNG screenshots and event log. Paths in a scratch folder
 * are spliced into the script, and the output files are read back once the run has returned. The
 * tests tell three statuses apart: 0 for a run that ends well, 1 for a command that fails while
 * running, and 2 for options or a script refused beforehand. Where later checks need a run's
 * output, its status is asserted first, so a broken run stops the test there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/JigsyRun.h"

namespace {

using namespace test_support;
using nlohmann::json;

// These tests are about the app itself (the script, the dump, screenshots, the event log and
// the exit statuses), shown with the game's first screen.
class JigsyProcessTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no folder object is shared between
    // tests. The checks that a file does not exist rely on this.
    ScratchFolder folder_;
};

// A run repeats exactly: the same script gives the same dump and the same picture, here
// half way through the splash's fade after a tap on its play button.
TEST_F(JigsyProcessTest, ARunRepeatsExactly) {
    // The script is built per folder because only the output paths may differ between the two
    // runs; the commands and times stay the same.
    auto scriptFor = [](const ScratchFolder& folder) {
        return "wait 3.9\ntap 512 404\nwait 0.6\ndump " + folder.file("d.json") + "\nscreenshot " +
               folder.file("s.png") + "\n";
    };
    // A second folder keeps the second run from overwriting the first one's dump and picture,
    // which would compare a file with itself.
    ScratchFolder other;
    ASSERT_EQ(runHeadless(folder_, scriptFor(folder_)).process.exitStatus, 0);
    ASSERT_EQ(runHeadless(other, scriptFor(other)).process.exitStatus, 0);
    json first = readJsonFile(folder_.file("d.json"));
    EXPECT_EQ(first["root"]["class"], "Window");
    EXPECT_EQ(first["root"]["frame"], (json{0, 0, 1024, 768}));
    EXPECT_EQ(readJsonFile(other.file("d.json")), first);
    auto firstPicture = readPngFile(folder_.file("s.png"));
    auto secondPicture = readPngFile(other.file("s.png"));
    ASSERT_TRUE(firstPicture && secondPicture);
    // Compared inside EXPECT_TRUE so that a mismatch does not print pixel data.
    EXPECT_TRUE(firstPicture->rgba == secondPicture->rgba);
}

// Width and height are the expected picture size in pixels, not points.
struct ScreenCase {
    std::vector<std::string> options;
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenCase. Failures then show a size such as 960x640 instead of raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height;
}

class JigsyScreenshotTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(JigsyScreenshotTest, HasOnePixelPerPointTimesTheScale) {
    ScratchFolder folder;
    auto run = runHeadless(folder, "screenshot " + folder.file("s.png") + "\n", GetParam().options);
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
    auto picture = readPngFile(folder.file("s.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, GetParam().width);
    EXPECT_EQ(picture->height, GetParam().height);
    // The fourth channel is alpha: the corner pixel must be fully opaque.
    EXPECT_EQ(picture->at(0, 0)[3], 255);
    // The screen, not a blank picture: more than one colour.
    EXPECT_NE(picture->at(picture->width / 2, 2),
              picture->at(picture->width / 2, picture->height - 2));
}

// The iphone rows show the scale at work: 480 by 320 with a scale of 1, and twice that each way,
// 960 by 640, when no scale is given.
INSTANTIATE_TEST_SUITE_P(
    Devices, JigsyScreenshotTest,
    testing::Values(ScreenCase{{}, 1024, 768}, ScreenCase{{"--device", "iphone"}, 960, 640},
                    ScreenCase{{"--device", "iphone5"}, 1136, 640},
                    ScreenCase{{"--device", "iphone", "--screen-scale", "1"}, 480, 320}));

TEST_F(JigsyProcessTest, TheEventLogRecordsTheRunInTimeOrder) {
    auto run = runHeadless(folder_, "wait 0.2\ntap 5 5\nwait 0.2\n");
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
    auto events = readJsonLines(run.eventsPath);
    ASSERT_FALSE(events.empty());
    // Starting at 0 also refuses a negative first time. Equal times pass, since several events may
    // fall at one moment.
    double previous = 0;
    for (const auto& event : events) {
        // This must be an ASSERT: the events are const here, and operator[] on a const JSON object
        // requires the key to exist.
        ASSERT_TRUE(event.contains("t") && event.contains("type")) << event;
        EXPECT_GE(event["t"].get<double>(), previous);
        previous = event["t"].get<double>();
    }
    auto navigation = eventsOfType(events, "nav");
    ASSERT_FALSE(navigation.empty());
    EXPECT_EQ(navigation[0]["op"], "root");
    EXPECT_EQ(navigation[0]["controller"], "SplashViewController");
}

TEST_F(JigsyProcessTest, ReadsTheScriptFromStandardInput) {
    // The first "-" takes the script from standard input, and "dump -" writes the dump to standard
    // output.
    auto result = runJigsy({"--headless", "--script", "-", "--home", folder_.file("home")},
                           "wait 0.25\ndump -\n");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // With exceptions off, bad input gives a discarded value instead of throwing. The whole output
    // must be one JSON document, so a stray log line on standard output fails the test.
    json dump = json::parse(result.out, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << result.out;
    // The time must equal the script's wait of 0.25 seconds, so it has to follow the script and
    // not the real time the process took.
    EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 0.25);
}

TEST_F(JigsyProcessTest, QuitEndsTheRunAtOnce) {
    // The dump after quit is valid, so only stopping at quit keeps its file from appearing.
    auto run = runHeadless(folder_, "quit\ndump " + folder_.file("never.json") + "\n");
    EXPECT_EQ(run.process.exitStatus, 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.file("never.json")));
}

TEST_F(JigsyProcessTest, BadOptionsExitWithStatusTwoNamingTheOption) {
    // This line asks for a headless run and the next one does not; a bad option is refused either
    // way.
    auto result = runJigsy({"--headless", "--colour", "blue"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("--colour"), std::string::npos) << result.err;

    result = runJigsy({"--device", "nokia"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("--device"), std::string::npos) << result.err;
}

TEST_F(JigsyProcessTest, ABadScriptLineExitsWithStatusTwoBeforeAnythingRuns) {
    // The first two lines are valid and would leave a dump. Finding neither dump nor event log
    // shows that the whole script is checked before its first command runs.
    auto run = runHeadless(folder_, "wait 1\ndump " + folder_.file("d.json") + "\nwiggle 3\n");
    EXPECT_EQ(run.process.exitStatus, 2);
    EXPECT_NE(run.process.err.find("line 3"), std::string::npos) << run.process.err;
    EXPECT_FALSE(std::filesystem::exists(folder_.file("d.json")));
    EXPECT_FALSE(std::filesystem::exists(run.eventsPath));
}

TEST_F(JigsyProcessTest, AMissingScriptExitsWithStatusTwo) {
    auto result = runJigsy({"--headless", "--script", folder_.file("absent.txt")});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("absent.txt"), std::string::npos) << result.err;
}

TEST_F(JigsyProcessTest, AScriptThatIsAFolderExitsWithStatusTwo) {
    // The path exists, and on some systems a folder can even be opened like a file, so the error
    // has to come from failing to read it.
    auto result = runJigsy({"--headless", "--script", folder_.path()});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("cannot read the script"), std::string::npos) << result.err;
}

// A wait longer than a day would hold a headless run for ever: refused before it starts.
TEST_F(JigsyProcessTest, ADurationBeyondADayExitsWithStatusTwoNamingTheLine) {
    // 1e308 still fits in a double, so it parses as a number and only the limit on durations can
    // refuse it.
    auto run = runHeadless(folder_, "wait 1\ndrag 0 0 10 10 1e308\n");
    EXPECT_EQ(run.process.exitStatus, 2);
    EXPECT_NE(run.process.err.find("line 2"), std::string::npos) << run.process.err;
}

TEST_F(JigsyProcessTest, AFailingCommandExitsWithStatusOne) {
    // A plain file stands where the screenshot path needs a folder, so the write fails whatever
    // the user's permissions. The script itself is well formed, hence status 1 and not 2.
    folder_.write("plain-file", "x");
    auto run =
        runHeadless(folder_, "wait 0.1\nscreenshot " + folder_.file("plain-file/s.png") + "\n");
    EXPECT_EQ(run.process.exitStatus, 1);
    EXPECT_NE(run.process.err.find("line 2"), std::string::npos) << run.process.err;
}

TEST(JigsyInfoTest, HelpAndVersionExitWithStatusZero) {
    auto help = runJigsy({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    auto version = runJigsy({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(version.out.rfind("jigsy ", 0), 0u) << version.out;
}

}  // namespace
