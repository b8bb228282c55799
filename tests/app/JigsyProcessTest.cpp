#include <gtest/gtest.h>

#include <filesystem>

#include "support/JigsyRun.h"

namespace {

using namespace test_support;
using nlohmann::json;

// Tags of the demo screen's views.
constexpr int kSun = 1, kTitle = 2, kButton = 5, kRow = 6;

struct Centre {
    float x, y;
};

Centre centreOf(const json& view) {
    const auto& f = view["frame"];
    return {f[0].get<float>() + f[2].get<float>() / 2, f[1].get<float>() + f[3].get<float>() / 2};
}

std::string at(Centre c) {
    return std::to_string(c.x) + " " + std::to_string(c.y);
}

bool isSunYellow(std::array<uint8_t, 4> p) {
    return p[0] > 220 && p[1] > 160 && p[2] < 120;
}

bool isSkyBlue(std::array<uint8_t, 4> p) {
    return p[2] > 200 && p[0] < 200 && p[2] > p[0];
}

// These tests are about the app itself, shown with its demo screen.
HeadlessRun runDemo(const ScratchFolder& folder, const std::string& script,
                    std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--screen", "demo"});
    return runHeadless(folder, script, extra);
}

class JigsyProcessTest : public testing::Test {
protected:
    // The demo screen's dump at the start of a headless run.
    json startDump(const std::vector<std::string>& extra = {}) {
        auto run = runDemo(folder_, "dump " + folder_.file("start.json") + "\n", extra);
        EXPECT_EQ(run.process.exitStatus, 0) << run.process.err;
        return readJsonFile(folder_.file("start.json"));
    }
    ScratchFolder folder_;
};

TEST_F(JigsyProcessTest, DumpShowsTheDemoScreen) {
    auto run = runDemo(folder_, "wait 0.5\ndump " + folder_.file("d.json") + "\n");
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
    json dump = readJsonFile(folder_.file("d.json"));
    EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 0.5);
    EXPECT_EQ(dump["controllers"], (json{"DemoViewController"}));
    const json& root = dump["root"];
    EXPECT_EQ(root["class"], "Window");
    EXPECT_EQ(root["frame"], (json{0, 0, 1024, 768}));
    EXPECT_EQ(root["subviews"][0]["controller"], "DemoViewController");

    const json* sun = findViewWithTag(root, kSun);
    ASSERT_TRUE(sun);
    EXPECT_EQ((*sun)["class"], "ImageView");
    EXPECT_EQ((*sun)["image"], "demo_sun.png");
    EXPECT_DOUBLE_EQ((*sun)["alpha"].get<double>(), 1.0);
    const json* title = findViewWithTag(root, kTitle);
    ASSERT_TRUE(title);
    EXPECT_EQ((*title)["text"], "Jigsy");
    const json* button = findViewWithTag(root, kButton);
    ASSERT_TRUE(button);
    EXPECT_EQ((*button)["class"], "Button");
    const json* row = findViewWithTag(root, kRow);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["class"], "ScrollView");
    EXPECT_GT((*row)["contentSize"][0].get<double>(), (*row)["frame"][2].get<double>());
}

TEST_F(JigsyProcessTest, TappingTheButtonFadesTheSunOut) {
    json start = startDump();
    const json* button = findViewWithTag(start["root"], kButton);
    const json* sun = findViewWithTag(start["root"], kSun);
    ASSERT_TRUE(button && sun);
    Centre sunCentre = centreOf(*sun);

    std::string script = "screenshot " + folder_.file("before.png") + "\n" + "tap " +
                         at(centreOf(*button)) + "\n" + "wait 0.25\n" + "screenshot " +
                         folder_.file("halfway.png") + "\n" + "wait 0.5\n" + "dump " +
                         folder_.file("after.json") + "\n" + "screenshot " +
                         folder_.file("after.png") + "\n";
    auto run = runDemo(folder_, script);
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;

    json after = readJsonFile(folder_.file("after.json"));
    const json* sunAfter = findViewWithTag(after["root"], kSun);
    ASSERT_TRUE(sunAfter);
    EXPECT_DOUBLE_EQ((*sunAfter)["alpha"].get<double>(), 0.0);

    auto before = readPngFile(folder_.file("before.png"));
    auto halfway = readPngFile(folder_.file("halfway.png"));
    auto faded = readPngFile(folder_.file("after.png"));
    ASSERT_TRUE(before && halfway && faded);
    int x = static_cast<int>(sunCentre.x), y = static_cast<int>(sunCentre.y);
    EXPECT_TRUE(isSunYellow(before->at(x, y)));
    EXPECT_FALSE(isSunYellow(halfway->at(x, y)));  // part way: a blend of sun and sky
    EXPECT_FALSE(isSkyBlue(halfway->at(x, y)));
    EXPECT_TRUE(isSkyBlue(faded->at(x, y)));

    // The button's action logged its line when the tap ended, one step after it began.
    auto logs = eventsOfType(readJsonLines(run.eventsPath), "log");
    auto line = std::find_if(logs.begin(), logs.end(),
                             [](const json& e) { return e["text"] == "Demo: the sun goes away"; });
    ASSERT_NE(line, logs.end());
    EXPECT_NEAR((*line)["t"].get<double>(), 1.0 / 60, 1e-9);
}

TEST_F(JigsyProcessTest, DraggingScrollsTheRowAndRunsRepeat) {
    json start = startDump();
    const json* row = findViewWithTag(start["root"], kRow);
    ASSERT_TRUE(row);
    Centre from = centreOf(*row);
    Centre to{from.x - 300, from.y};
    auto scriptFor = [&](const std::string& name) {
        return "drag " + at(from) + " " + at(to) + " 0.5\nwait 1\n" + "dump " +
               folder_.file(name + ".json") + "\nscreenshot " + folder_.file(name + ".png") + "\n";
    };
    ASSERT_EQ(runDemo(folder_, scriptFor("first")).process.exitStatus, 0);
    ASSERT_EQ(runDemo(folder_, scriptFor("second")).process.exitStatus, 0);

    json dump = readJsonFile(folder_.file("first.json"));
    const json* scrolled = findViewWithTag(dump["root"], kRow);
    ASSERT_TRUE(scrolled);
    EXPECT_GT((*scrolled)["contentOffset"][0].get<double>(), 100);
    auto first = readPngFile(folder_.file("first.png"));
    auto second = readPngFile(folder_.file("second.png"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->rgba == second->rgba);
    EXPECT_EQ(readJsonFile(folder_.file("second.json")), dump);
}

struct ScreenCase {
    std::vector<std::string> options;
    int width, height;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height;
}

class JigsyScreenshotTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(JigsyScreenshotTest, HasOnePixelPerPointTimesTheScale) {
    ScratchFolder folder;
    auto run = runDemo(folder, "screenshot " + folder.file("s.png") + "\n", GetParam().options);
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
    auto picture = readPngFile(folder.file("s.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, GetParam().width);
    EXPECT_EQ(picture->height, GetParam().height);
    EXPECT_TRUE(isSkyBlue(picture->at(picture->width / 2, 2)));  // the sky at the top
    EXPECT_EQ(picture->at(0, 0)[3], 255);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, JigsyScreenshotTest,
    testing::Values(ScreenCase{{}, 1024, 768}, ScreenCase{{"--device", "iphone"}, 960, 640},
                    ScreenCase{{"--device", "iphone5"}, 1136, 640},
                    ScreenCase{{"--device", "iphone", "--screen-scale", "1"}, 480, 320}));

TEST_F(JigsyProcessTest, TheEventLogRecordsTheRunInTimeOrder) {
    auto run = runDemo(folder_, "wait 0.2\ntap 5 5\nwait 0.2\n");
    ASSERT_EQ(run.process.exitStatus, 0) << run.process.err;
    auto events = readJsonLines(run.eventsPath);
    ASSERT_FALSE(events.empty());
    double previous = 0;
    for (const auto& event : events) {
        ASSERT_TRUE(event.contains("t") && event.contains("type")) << event;
        EXPECT_GE(event["t"].get<double>(), previous);
        previous = event["t"].get<double>();
    }
    auto navigation = eventsOfType(events, "nav");
    ASSERT_FALSE(navigation.empty());
    EXPECT_EQ(navigation[0]["op"], "root");
    EXPECT_EQ(navigation[0]["controller"], "DemoViewController");
}

TEST_F(JigsyProcessTest, ReadsTheScriptFromStandardInput) {
    auto result = runJigsy({"--headless", "--script", "-", "--home", folder_.file("home")},
                           "wait 0.25\ndump -\n");
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    json dump = json::parse(result.out, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << result.out;
    EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 0.25);
}

TEST_F(JigsyProcessTest, QuitEndsTheRunAtOnce) {
    auto run = runDemo(folder_, "quit\ndump " + folder_.file("never.json") + "\n");
    EXPECT_EQ(run.process.exitStatus, 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.file("never.json")));
}

TEST_F(JigsyProcessTest, BadOptionsExitWithStatusTwoNamingTheOption) {
    auto result = runJigsy({"--headless", "--colour", "blue"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("--colour"), std::string::npos) << result.err;

    result = runJigsy({"--device", "nokia"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("--device"), std::string::npos) << result.err;
}

TEST_F(JigsyProcessTest, ABadScriptLineExitsWithStatusTwoBeforeAnythingRuns) {
    auto run = runDemo(folder_, "wait 1\ndump " + folder_.file("d.json") + "\nwiggle 3\n");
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
    auto result = runJigsy({"--headless", "--script", folder_.path()});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("cannot read the script"), std::string::npos) << result.err;
}

// A wait longer than a day would hold a headless run for ever: refused before it starts.
TEST_F(JigsyProcessTest, ADurationBeyondADayExitsWithStatusTwoNamingTheLine) {
    auto run = runDemo(folder_, "wait 1\ndrag 0 0 10 10 1e308\n");
    EXPECT_EQ(run.process.exitStatus, 2);
    EXPECT_NE(run.process.err.find("line 2"), std::string::npos) << run.process.err;
}

TEST_F(JigsyProcessTest, AFailingCommandExitsWithStatusOne) {
    folder_.write("plain-file", "x");
    auto run = runDemo(folder_, "wait 0.1\nscreenshot " + folder_.file("plain-file/s.png") + "\n");
    EXPECT_EQ(run.process.exitStatus, 1);
    EXPECT_NE(run.process.err.find("line 2"), std::string::npos) << run.process.err;
}

TEST(JigsyInfoTest, HelpAndVersionExitWithStatusZero) {
    auto help = runJigsy({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    auto version = runJigsy({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out.rfind("jigsy ", 0), 0u) << version.out;
}

}  // namespace
