/*
 * Runs the whole game as a separate process for each scenario and checks what it leaves behind. A
 * script of waits, taps, drags, dumps and screenshots drives it on a virtual clock. The JSON dumps
 * show the view tree and the controllers at a given moment, and the event log gives the times of
 * sounds, navigation and saved defaults. Expected times are therefore sums of the waits in the
 * script, the tap lengths and the game's own delays, and changing a wait moves the events after
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "MenuRun.h"

namespace {

using namespace menus_test;
using namespace test_support;
using nlohmann::json;

constexpr const char* kMenuMusic = "BrightmeadsBackgroundMusic1.mp3";
constexpr const char* kIntroMusic = "startSong.mp3";
constexpr const char* kClick = "buttonclick.wav";
// A tap lasts one frame at 60 frames a second and takes effect at its end, so a tap begun at 4.0 s
// acts at 4.0167 s.
constexpr double kTapLength = 1.0 / 60;

double timeOf(const json& event) {
    return event["t"].get<double>();
}

class MenuFlowTest : public testing::Test {
protected:
    // All runs of one test use the same folder, so a second run finds the defaults saved by the
    // first. A bad exit status is recorded with the game's error output; the checks that follow
    // still run.
    GameRun run(const Device& device, const std::string& script,
                std::vector<std::string> extra = {}) {
        GameRun result = runGame(folder_, device, script, std::move(extra));
        EXPECT_EQ(result.process.exitStatus, 0) << result.process.err;
        return result;
    }
    // The counterpart of dump: both build the file name the same way, so a script and its checks
    // share just the short name.
    json dumpOf(const std::string& name) { return readJsonFile(folder_.file(name + ".json")); }
    std::string dump(const std::string& name) {
        return "dump " + folder_.file(name + ".json") + "\n";
    }
    // The time of the first click the play button made.
    double playTapTime(const GameRun& r) {
        // Without a click the failure is recorded and 0 is returned, so front() is not called on
        // an empty list.
        auto clicks = eventsWith(r.events, "sound.play", "file", kClick);
        EXPECT_FALSE(clicks.empty());
        return clicks.empty() ? 0 : timeOf(clicks.front());
    }
    ScratchFolder folder_;
};

// --- Launch ---

TEST_F(MenuFlowTest, LaunchShowsTheSplashWithTheCategoryScreenLoadedButInvisible) {
    // One second is well before the play button's time of 3.8 s, so no animated button may exist
    // yet.
    run(kIpad, "wait 1\n" + dump("splash"));
    json d = dumpOf("splash");
    EXPECT_EQ(d["controllers"], (json{"SplashViewController", "CategoryViewController"}));
    const json* category = controllerView(d, "CategoryViewController");
    ASSERT_TRUE(category);
    EXPECT_DOUBLE_EQ((*category)["alpha"].get<double>(), 0.0);
    // Its view has loaded: the iPad screen's buttons are made in viewDidLoad.
    EXPECT_EQ(viewsOfClass(d, "Button").size(), 2u);
    EXPECT_TRUE(findViewWithTag(d["root"], 11));  // the logo sprite
    EXPECT_EQ(viewsOfClass(d, "UIAnimatedButton").size(), 0u);
}

// Both runs share the saved defaults in the test's folder. The start counter is written on each
// run (1, then 2), while the date of first use and the review flag are written only when the first
// run finds no earlier data.
TEST_F(MenuFlowTest, CountsStartsAndWritesTheFirstUseDataOnlyOnTheFirst) {
    GameRun first = run(kPhone, "wait 0.1\n");
    GameRun second = run(kPhone, "wait 0.1\n");
    auto writes = [](const GameRun& r, const std::string& key) {
        return eventsWith(r.events, "defaults.write", "key", key);
    };
    ASSERT_EQ(writes(first, "nrOfTimesAppStarted").size(), 1u);
    EXPECT_EQ(writes(first, "nrOfTimesAppStarted")[0]["value"], 1);
    EXPECT_EQ(writes(first, "dateOfFirstUse").size(), 1u);
    EXPECT_EQ(writes(first, "userHasLeftReview").size(), 1u);
    ASSERT_EQ(writes(second, "nrOfTimesAppStarted").size(), 1u);
    EXPECT_EQ(writes(second, "nrOfTimesAppStarted")[0]["value"], 2);
    EXPECT_TRUE(writes(second, "dateOfFirstUse").empty());
    json defaults = readJsonFile(folder_.file("home/defaults.json"));
    EXPECT_EQ(defaults["nrOfTimesAppStarted"], 2);
}

TEST_F(MenuFlowTest, PlayButtonAppearsAtThreePointEightAboveTheNavigationStack) {
    // The two dumps lie at 3.79 s and 3.81 s, on either side of the moment the button appears.
    run(kPhone, "wait 3.79\n" + dump("before") + "wait 0.02\n" + dump("after"));
    EXPECT_TRUE(viewsOfClass(dumpOf("before"), "UIAnimatedButton").empty());
    json after = dumpOf("after");
    const json& splashViews = after["root"]["subviews"][0]["subviews"];
    ASSERT_GE(splashViews.size(), 2u);
    // Directly above the navigation stack's view (the promotion button, when there is one,
    // lies above both).
    size_t stack = 0;
    // If the stack's view is absent, the index ends at the size of the list and the next check
    // stops the test before anything is read out of range.
    while (stack < splashViews.size() &&
           splashViews[stack].value("controller", "") != "NavigationController")
        ++stack;
    ASSERT_LT(stack + 1, splashViews.size());
    EXPECT_EQ(splashViews[stack + 1]["class"], "UIAnimatedButton");
    auto buttons = viewsOfClass(after, "UIAnimatedButton");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_NEAR(buttons[0].centre().x, 240, 0.01);
    EXPECT_NEAR(buttons[0].centre().y, 180, 0.01);
}

// Both jingles start early, at 0.2 s and 0.26 s, so half a second of running catches them.
TEST_F(MenuFlowTest, JinglesPlayAtTheirTimes) {
    GameRun r = run(kIpad, "wait 0.5\n");
    auto first = eventsWith(r.events, "sound.play", "file", "puzzle5_success.mp3");
    auto second = eventsWith(r.events, "sound.play", "file", "puzzle11_yoho.mp3");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(timeOf(first[0]), 0.2, 1e-6);
    EXPECT_NEAR(timeOf(second[0]), 0.26, 1e-6);
    EXPECT_NEAR(first[0]["volume"].get<double>(), 0.65, 1e-6);
}

// The dumps fall at 1.32, 1.35, 1.52 and 1.54 s. Tick 40 comes at 1.333 s, between the first two,
// and changes picture 2 to 3. Tick 46 comes at 1.533 s, between the last two, and brings picture
// 4. The phase change itself shows only in the music, at 41 / 30 = 1.367 s.
TEST_F(MenuFlowTest, IntroAnimationChangesPhaseOnTickFortyOne) {
    // Ticks every 1/30 s: phase 1 shows its pictures on ticks 1, 14, 27 and 40, phase 2
    // takes over on tick 41 with the intro music and shows its first picture on tick 46.
    GameRun r = run(kIpad, "wait 1.32\n" + dump("a") + "wait 0.03\n" + dump("b") + "wait 0.17\n" +
                               dump("c") + "wait 0.02\n" + dump("d"));
    // Returns the first intro picture found in the view tree, or an empty name. Views without a
    // picture have no string in that field, so the type is checked before the name is read.
    auto pictureAt = [&](const std::string& name) {
        const json d = dumpOf(name);
        for (const PlacedView& v : placedViews(d)) {
            const json image = v.view->value("image", json());
            if (image.is_string() && image.get<std::string>().rfind("start_animation_", 0) == 0)
                return image.get<std::string>();
        }
        return std::string();
    };
    EXPECT_EQ(pictureAt("a"), "start_animation_2.png");
    EXPECT_EQ(pictureAt("b"), "start_animation_3.png");
    EXPECT_EQ(pictureAt("c"), "start_animation_3.png");
    EXPECT_EQ(pictureAt("d"), "start_animation_4.png");
    auto intro = eventsWith(r.events, "sound.play", "file", kIntroMusic);
    ASSERT_EQ(intro.size(), 1u);
    EXPECT_NEAR(timeOf(intro[0]), 41.0 / 30, 1e-6);
    EXPECT_NEAR(intro[0]["volume"].get<double>(), 0.86, 1e-6);
}

// --- Logo scale ---

struct LogoCase {
    Device device;
    std::string language;
    float scale;
};

class LogoScaleRun : public testing::TestWithParam<LogoCase> {};

// The scale divides the size: a 1024-pixel picture is 512 points wide at scale 1, and at 1.15 it
// shrinks to about 445.2 points.
TEST_P(LogoScaleRun, LogoAndIntroAnimationShrinkByTheScale) {
    ScratchFolder folder;
    const LogoCase& c = GetParam();
    GameRun r = runGame(folder, c.device, "dump " + folder.file("d.json") + "\n",
                        {"--language", c.language, "--locale", c.language});
    ASSERT_EQ(r.process.exitStatus, 0) << r.process.err;
    json d = readJsonFile(folder.file("d.json"));
    const float expectedWidth = 1024 / (2 * c.scale);  // both pictures are 1024 pixels wide
    int checked = 0;
    for (const PlacedView& v : placedViews(d)) {
        const std::string image =
            v.view->value("image", json()).is_string() ? (*v.view)["image"].get<std::string>() : "";
        if (image != "start_text.png" && image != "start_animation_0.png") continue;
        EXPECT_NEAR(v.width, expectedWidth, 0.01) << image;
        ++checked;
    }
    // Without this count the test would pass even if neither picture was on the screen.
    EXPECT_EQ(checked, 2);
}

// The small phone's scale depends on the language, while the wide phone must give 1.05 for both.
INSTANTIATE_TEST_SUITE_P(Devices, LogoScaleRun,
                         testing::Values(LogoCase{kPhone, "nb", 1.15f},
                                         LogoCase{kPhone, "en", 1.07f},
                                         LogoCase{kWidePhone, "nb", 1.05f},
                                         LogoCase{kWidePhone, "en", 1.05f}));

// --- Splash to category ---

TEST_F(MenuFlowTest, CategoryIsFullyVisibleOnePointFourSecondsAfterTheTap) {
    // The screenshots are taken about 1.35, 1.41 and 2.41 s after the tap ends. The first must
    // still differ from the last and the second must already equal it, which places the end of the
    // reveal between the first two. The comparison is exact, so nothing on the category screen may
    // still be moving by then.
    const std::string shot = folder_.file("shot");
    GameRun r = run(kIpad, tapPlayButtonAtFourSeconds(kIpad) + "wait 1.35\nscreenshot " + shot +
                               "1.png\n" + "wait 0.06\nscreenshot " + shot + "2.png\n" +
                               "wait 1\nscreenshot " + shot + "3.png\n" + dump("category"));
    EXPECT_NEAR(playTapTime(r), kPlayTapTime + kTapLength, 1e-6);
    auto during = readPngFile(shot + "1.png"), revealed = readPngFile(shot + "2.png"),
         later = readPngFile(shot + "3.png");
    ASSERT_TRUE(during && revealed && later);
    EXPECT_NE(during->rgba, later->rgba);
    EXPECT_EQ(revealed->rgba, later->rgba);
    json d = dumpOf("category");
    EXPECT_DOUBLE_EQ((*controllerView(d, "CategoryViewController"))["alpha"].get<double>(), 1);
    // Only the navigation stack is left in the splash screen's view.
    EXPECT_EQ(d["root"]["subviews"][0]["subviews"].size(), 1u);
}

// The two pieces overlap: the menu music begins 2.5 s after the tap, and the intro player is
// stopped only at about 2.9 s. The stop is looked up by the intro's player id, so stops of other
// sounds do not count. A loop count of -1 means endless.
TEST_F(MenuFlowTest, MenuMusicTakesOverAboutTwoAndAHalfSecondsAfterTheTap) {
    GameRun r = run(kWidePhone, tapPlayButtonAtFourSeconds(kWidePhone) + "wait 4\n");
    const double tap = playTapTime(r);
    auto music = eventsWith(r.events, "sound.play", "file", kMenuMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_NEAR(timeOf(music[0]) - tap, 2.5, 0.02);
    EXPECT_NEAR(music[0]["volume"].get<double>(), 0.69, 1e-6);
    EXPECT_EQ(music[0]["loops"], -1);
    auto intro = eventsWith(r.events, "sound.play", "file", kIntroMusic);
    ASSERT_EQ(intro.size(), 1u);
    auto stops = eventsWith(r.events, "sound.stop", "player", intro[0]["player"]);
    ASSERT_FALSE(stops.empty());
    EXPECT_NEAR(timeOf(stops.front()) - tap, 2.9, 0.1);
}

// --- Category and selection ---

struct InterfaceCase {
    Device device;
    std::string splash, category, selection, puzzle;
    std::string categoryBackground;
};

class InterfaceFilePerDevice : public testing::TestWithParam<InterfaceCase> {};

// Walks from the splash to a puzzle in one run and dumps each screen on the way. The controller
// list must grow by one name at each step, and each view must fill the device's screen.
TEST_P(InterfaceFilePerDevice, EveryScreenLoadsTheFileOfItsDevice) {
    ScratchFolder folder;
    const InterfaceCase& c = GetParam();
    const Device& device = c.device;
    const bool ipad = device.name == "ipad";
    // The middle of the first icon. On the phones the icon starts at x = 85 and is 300 wide, which
    // gives 235; on the iPad the row begins further right.
    const Spot firstIcon{ipad ? 425.0f : 235.0f, device.height / 2};
    GameRun r =
        runGame(folder, device,
                tapPlayButtonAtFourSeconds(device) + "wait 1.5\ndump " +
                    folder.file("category.json") + "\ntap " + at(piecesButton(device)) +
                    "\nwait 0.5\ndump " + folder.file("selection.json") + "\ntap " + at(firstIcon) +
                    "\nwait 0.5\ndump " + folder.file("puzzle.json") + "\n");
    ASSERT_EQ(r.process.exitStatus, 0) << r.process.err;
    json category = readJsonFile(folder.file("category.json"));
    const json* categoryView = controllerView(category, c.category);
    ASSERT_TRUE(categoryView);
    EXPECT_EQ((*categoryView)["frame"], (json{0, 0, device.width, device.height}));
    bool backgroundFound = false;
    for (const PlacedView& v : placedViews(category))
        if (v.view->value("image", json()) == c.categoryBackground) backgroundFound = true;
    EXPECT_TRUE(backgroundFound) << c.categoryBackground;

    json selection = readJsonFile(folder.file("selection.json"));
    EXPECT_EQ(selection["controllers"], (json{c.splash, c.category, c.selection}));
    const json* selectionView = controllerView(selection, c.selection);
    ASSERT_TRUE(selectionView);
    EXPECT_EQ((*selectionView)["frame"], (json{0, 0, device.width, device.height}));
    EXPECT_TRUE(findViewOfClass(*selectionView, "Button")) << "back button";

    json puzzle = readJsonFile(folder.file("puzzle.json"));
    EXPECT_EQ(puzzle["controllers"], (json{c.splash, c.category, c.selection, c.puzzle}));
    const json* puzzleView = controllerView(puzzle, c.puzzle);
    ASSERT_TRUE(puzzleView);
    EXPECT_EQ((*puzzleView)["frame"], (json{0, 0, device.width, device.height}));
    // The first icon of the character row is puzzle 2: its board is built.
    bool puzzleTwo = false;
    for (const PlacedView& v : placedViews(puzzle)) {
        const json image = v.view->value("image", json());
        if (image.is_string() && image.get<std::string>().find("puzzle2_") != std::string::npos)
            puzzleTwo = true;
    }
    EXPECT_TRUE(puzzleTwo);
    auto logs = logLines(r.events);
    // Leaving out the first letter matches the word with a capital or a small i. No log line may
    // mention an interface, so a complaint about one fails the test even when the screens look
    // right.
    for (const std::string& line : logs)
        EXPECT_EQ(line.find("nterface"), std::string::npos) << line;
}

// Both phones share the controllers with the _IP ending and differ in the category background; the
// iPad has its own set of both.
INSTANTIATE_TEST_SUITE_P(
    Devices, InterfaceFilePerDevice,
    testing::Values(InterfaceCase{kIpad, "SplashViewController", "CategoryViewController",
                                  "SelectionViewController", "GamePlayViewController",
                                  "ipad_start_background.png"},
                    InterfaceCase{kPhone, "SplashViewController_IP", "CategoryViewController_IP",
                                  "SelectionViewController_IP", "GamePlayViewController_IP",
                                  "iphone_start_background.png"},
                    InterfaceCase{kWidePhone, "SplashViewController_IP",
                                  "CategoryViewController_IP", "SelectionViewController_IP",
                                  "GamePlayViewController_IP", "iphone5_start_background.png"}));

}  // namespace

namespace {

// The script up to a character puzzle opened from its icon at row `position`, on a phone.
// Times on the virtual clock: the play tap ends at 4.0167, "pieces" at 5.5333, the icon at
// 6.05, two seconds after the play tap, while the intro music is still above 0.12.
std::string openCharacterPuzzleEarly(const Device& device, int position) {
    // 235 is the middle of the first icon (85 + 300 / 2) and 340 the distance from one icon to the
    // next. The height of 160 is the middle of an icon 200 high that starts at 60.
    const Spot icon{235.0f + 340.0f * static_cast<float>(position), 160};
    return tapPlayButtonAtFourSeconds(device) + "wait 1.5\ntap " + at(piecesButton(device)) +
           "\nwait 0.5\ntap " + at(icon) + "\nwait 1\n";
}

constexpr double kIconTapTime = 6.05;

}  // namespace

// The first run only finds out where the puzzle's back button lies. The second repeats the same
// script up to that point and taps it, which works because the virtual clock makes both runs
// alike. Without the puzzle the menu music would start at about 6.52 s; with it open, the music
// must wait until the player leaves.
TEST_F(MenuFlowTest, PuzzleOpenedBeforeTheMenuMusicStartsItOnlyWhenLeft) {
    run(kPhone, openCharacterPuzzleEarly(kPhone, 0) + dump("puzzle"));
    json puzzle = dumpOf("puzzle");
    auto backButtons = viewsOfClass(puzzle, "UIBackButton");
    ASSERT_FALSE(backButtons.empty());
    const Spot back = backButtons.front().centre();
    GameRun r = run(kPhone, openCharacterPuzzleEarly(kPhone, 0) + "tap " + at(back) + "\nwait 1\n" +
                                dump("selection"));
    // The last click belongs to the icon although the back button is tapped a second later, so the
    // puzzle's back button does not play this sound.
    EXPECT_NEAR(timeOf(eventsWith(r.events, "sound.play", "file", kClick).back()), kIconTapTime,
                1e-6);
    auto music = eventsWith(r.events, "sound.play", "file", kMenuMusic);
    ASSERT_EQ(music.size(), 1u);
    // The back tap ends at 6.05 + 1 + 0.0167 = 7.0667 s, and the music follows 0.3 s after it.
    const double backTime = kIconTapTime + 1 + kTapLength;
    EXPECT_NEAR(timeOf(music[0]), backTime + 0.3, 1e-6);
    EXPECT_EQ(dumpOf("selection")["controllers"],
              (json{"SplashViewController_IP", "CategoryViewController_IP",
                    "SelectionViewController_IP"}));
}

// The longer wait before "pieces" lets the menu music start first. Moving on to the selection
// screen must leave it alone; only opening a puzzle fades it out.
TEST_F(MenuFlowTest, MenuMusicGoesOnThroughPiecesAndFadesWhenAnIconIsTapped) {
    // Play at 4.0167, music from about 6.52; "pieces" at 7.0333, the icon at 8.05.
    GameRun r = run(kPhone, tapPlayButtonAtFourSeconds(kPhone) + "wait 3\ntap " +
                                at(piecesButton(kPhone)) + "\nwait 1\ntap 235 160\nwait 3\n");
    auto music = eventsWith(r.events, "sound.play", "file", kMenuMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_LT(timeOf(music[0]), 7.0);
    // The small phone plays this music at 0.68, where the wide phone uses 0.69. The fade below
    // counts down from this value.
    EXPECT_NEAR(music[0]["volume"].get<double>(), 0.68, 1e-6);
    auto volumes = eventsWith(r.events, "sound.volume", "player", music[0]["player"]);
    ASSERT_GE(volumes.size(), 2u);
    // Untouched until the icon; then one step of 0.03 every 0.09 s.
    EXPECT_NEAR(timeOf(volumes[0]), 8.05, 1e-6);
    // Each volume change must come exactly one step after the last and be lower, so a missed,
    // doubled or reversed step fails here.
    for (size_t i = 1; i < volumes.size(); ++i) {
        EXPECT_NEAR(timeOf(volumes[i]) - timeOf(volumes[i - 1]), 0.09, 1e-6);
        EXPECT_LT(volumes[i]["volume"].get<double>(), volumes[i - 1]["volume"].get<double>());
    }
    // From 0.68 the last steps pass 0.02: one more step down, then the stop.
    EXPECT_NEAR(volumes[volumes.size() - 2]["volume"].get<double>(), 0.02, 1e-4);
    EXPECT_LE(volumes.back()["volume"].get<double>(), 0.0 + 1e-6);
    auto stops = eventsWith(r.events, "sound.stop", "player", music[0]["player"]);
    // The stop takes a step of its own, 0.09 s after the last volume change, and must happen once.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(timeOf(stops[0]) - timeOf(volumes.back()), 0.09, 1e-6);
}

// --- The icon rows ---

TEST_F(MenuFlowTest, CharacterRowOnTheSmallPhone) {
    run(kPhone, tapPlayButtonAtFourSeconds(kPhone) + "wait 1.5\ntap " + at(piecesButton(kPhone)) +
                    "\nwait 0.5\n" + dump("row"));
    json d = dumpOf("row");
    auto scrolls = viewsOfClass(d, "CustomScrollView");
    ASSERT_EQ(scrolls.size(), 1u);
    const json& row = *scrolls[0].view;
    EXPECT_EQ(row["frame"], (json{0, 0, 480, 320}));
    // The last of the 15 icons starts at 85 + 14 * 340 = 4845 and ends at 5145, which leaves 50
    // points of margin on the right.
    EXPECT_EQ(row["contentSize"], (json{5195, 320}));
    // Puzzle numbers from left to right. The order is not numeric, so an icon's place in the row
    // says nothing about its puzzle; the tag does.
    const std::vector<int> order{2, 7, 11, 9, 10, 6, 8, 4, 5, 14, 13, 12, 1, 3, 15};
    ASSERT_EQ(row["subviews"].size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const json& icon = row["subviews"][i];
        EXPECT_EQ(icon["tag"], order[i]);
        EXPECT_EQ(icon["frame"], (json{85 + 340 * static_cast<int>(i), 60, 300, 200}));
        EXPECT_EQ(icon["buttonImage"], "2_menuicon_puzzle" + std::to_string(order[i]) + ".png");
    }
    // The back button lies above the row, which covers the whole screen.
    const json& screen = *controllerView(d, "SelectionViewController_IP");
    // Later subviews lie in front, so the last one gets the touches where the two overlap.
    EXPECT_EQ(screen["subviews"].back()["class"], "Button");
    EXPECT_EQ(screen["subviews"][screen["subviews"].size() - 2]["class"], "CustomScrollView");
}

// Where the row starts, the distance between icons, the place of puzzle 2 and the scrollable size.
// The iPad has puzzle 2 fourth in its row, the phones have it second from the end.
struct SceneRowCase {
    Device device;
    float firstX, step;
    int puzzleTwoPosition;
    std::vector<float> contentSize;
};

class SceneRow : public testing::TestWithParam<SceneRowCase> {};

TEST_P(SceneRow, PositionsFollowTheDevicesRow) {
    ScratchFolder folder;
    const SceneRowCase& c = GetParam();
    GameRun r = runGame(folder, c.device,
                        tapPlayButtonAtFourSeconds(c.device) + "wait 1.5\ntap " +
                            at(placeButton(c.device)) + "\nwait 0.5\ndump " +
                            folder.file("row.json") + "\n");
    ASSERT_EQ(r.process.exitStatus, 0) << r.process.err;
    json d = readJsonFile(folder.file("row.json"));
    auto scrolls = viewsOfClass(d, "CustomScrollView");
    ASSERT_EQ(scrolls.size(), 1u);
    const json& row = *scrolls[0].view;
    EXPECT_EQ(row["contentSize"], json(c.contentSize));
    ASSERT_EQ(row["subviews"].size(), 19u);
    // Icon x by place in the row: puzzle 2 lies at 125 + 3 * 657 = 2096 on the iPad and at 85 + 16
    // * 340 = 5525 on the phones.
    auto xOf = [&](int position) { return c.firstX + c.step * static_cast<float>(position); };
    // The row starts with puzzle 11 and ends with puzzle 13 on both device classes.
    EXPECT_EQ(row["subviews"][0]["tag"], 11);
    EXPECT_FLOAT_EQ(row["subviews"][0]["frame"][0].get<float>(), xOf(0));
    EXPECT_EQ(row["subviews"][18]["tag"], 13);
    EXPECT_FLOAT_EQ(row["subviews"][18]["frame"][0].get<float>(), xOf(18));
    const json& two = row["subviews"][static_cast<size_t>(c.puzzleTwoPosition)];
    EXPECT_EQ(two["tag"], 2);
    EXPECT_FLOAT_EQ(two["frame"][0].get<float>(), xOf(c.puzzleTwoPosition));
    // Scene icons have file names that begin with 1_, those of the character row begin with 2_.
    EXPECT_EQ(two["buttonImage"], "1_menuicon_puzzle2.png");
}

INSTANTIATE_TEST_SUITE_P(Devices, SceneRow,
                         testing::Values(SceneRowCase{kIpad, 125, 657, 3, {12673, 768}},
                                         SceneRowCase{kPhone, 85, 340, 16, {6570, 320}},
                                         SceneRowCase{kWidePhone, 85, 340, 16, {6570, 320}}));

// --- Back from the selection screen ---

TEST_F(MenuFlowTest, SecondBackTapDuringTheClickDelaysThePopToItsEnd) {
    // The screen is left when the click sound ends, not when the button is tapped. A second tap
    // 0.01 s later stops the first click and starts a new one, so the wait begins again.
    const std::string back = "tap " + at(selectionBackButton(kWidePhone)) + "\n";
    GameRun r = run(kWidePhone, tapPlayButtonAtFourSeconds(kWidePhone) + "wait 1.5\ntap " +
                                    at(piecesButton(kWidePhone)) + "\nwait 0.5\n" + back +
                                    "wait 0.01\n" + back + "wait 1\n" + dump("after"));
    auto clicks = eventsWith(r.events, "sound.play", "file", kClick);
    ASSERT_GE(clicks.size(), 4u);  // play, pieces, two back taps
    const json& first = clicks[clicks.size() - 2];
    const json& second = clicks.back();
    // The first click is stopped and never reports an end. If it did, the screen would be popped
    // early, or popped twice.
    EXPECT_FALSE(eventsWith(r.events, "sound.stop", "player", first["player"]).empty());
    EXPECT_TRUE(eventsWith(r.events, "sound.finish", "player", first["player"]).empty());
    auto finished = eventsWith(r.events, "sound.finish", "player", second["player"]);
    ASSERT_EQ(finished.size(), 1u);
    auto pops = eventsWith(r.events, "nav", "op", "pop");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]["controller"], "SelectionViewController_IP");
    // The pop happens in the same instant as the end of the second click, so the times must be
    // equal and not just close.
    EXPECT_DOUBLE_EQ(timeOf(pops[0]), timeOf(finished[0]));
    EXPECT_GT(timeOf(pops[0]), timeOf(second));
    EXPECT_EQ(dumpOf("after")["controllers"],
              (json{"SplashViewController_IP", "CategoryViewController_IP"}));
}

// The back click is still sounding when the icon is tapped. Its end must no longer pop a screen,
// or the player would be thrown out of the puzzle just opened.
TEST_F(MenuFlowTest, IconTappedDuringTheBackClickKeepsItsPuzzleOpen) {
    GameRun r =
        run(kIpad, tapPlayButtonAtFourSeconds(kIpad) + "wait 1.5\ntap " + at(piecesButton(kIpad)) +
                       "\nwait 0.5\ntap " + at(selectionBackButton(kIpad)) +
                       "\nwait 0.01\ntap 400 384\n" + "wait 2\n" + dump("after"));
    EXPECT_FALSE(eventsWith(r.events, "nav", "controller", "GamePlayViewController").empty());
    EXPECT_TRUE(eventsWith(r.events, "nav", "op", "pop").empty());
    EXPECT_EQ(dumpOf("after")["controllers"],
              (json{"SplashViewController", "CategoryViewController", "SelectionViewController",
                    "GamePlayViewController"}));
}

// The drag moves 700 points to the left in 0.4 s, and two seconds are left for the row to come to
// rest. The back button does not scroll with the row, so the same spot must still work, and the
// tap must not open the icon that now lies beneath it.
TEST_F(MenuFlowTest, BackButtonWorksOverTheScrolledRow) {
    GameRun r =
        run(kIpad, tapPlayButtonAtFourSeconds(kIpad) + "wait 1.5\ntap " + at(piecesButton(kIpad)) +
                       "\nwait 0.5\n" + "drag 900 384 200 384 0.4\nwait 2\n" + dump("scrolled") +
                       "tap " + at(selectionBackButton(kIpad)) + "\nwait 1\n" + dump("after"));
    json scrolled = dumpOf("scrolled");
    auto scrolls = viewsOfClass(scrolled, "CustomScrollView");
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_GT((*scrolls[0].view)["contentOffset"][0].get<double>(), 300);
    EXPECT_EQ(dumpOf("after")["controllers"],
              (json{"SplashViewController", "CategoryViewController"}));
    EXPECT_TRUE(eventsWith(r.events, "nav", "controller", "GamePlayViewController").empty());
}

// The command-line option takes the same path as a player: splash, category, selection, puzzle.
// The script starts at 3.8 + 1.3 + 0.35 + 0.35 = 5.8 s, give or take a frame, so a dump without
// any wait already shows the open puzzle.
TEST_F(MenuFlowTest, OpenPuzzleGoesThroughTheFlowAsFastAsItAllows) {
    // The script starts once the puzzle's slide has ended.
    GameRun r = run(kIpad, dump("open"), {"--open-puzzle", "1:7"});
    json d = dumpOf("open");
    EXPECT_NEAR(d["time"].get<double>(), 3.8 + 1.3 + 0.35 + 0.35, 1.0 / 60);
    EXPECT_EQ(d["controllers"], (json{"SplashViewController", "CategoryViewController",
                                      "SelectionViewController", "GamePlayViewController"}));
    auto pushes = eventsWith(r.events, "nav", "op", "push");
    ASSERT_EQ(pushes.size(), 2u);
    // The play button at 3.8 s, its 1.3 s fade, then the selection screen's 0.35 s slide.
    EXPECT_NEAR(timeOf(pushes[0]), 3.8 + 1.3, 1e-6);
    // The second push waits for the first slide to end: 5.1 + 0.35 = 5.45 s.
    EXPECT_NEAR(timeOf(pushes[1]), 3.8 + 1.3 + 0.35, 1e-6);
    bool puzzleSeven = false;
    for (const PlacedView& v : placedViews(d)) {
        const json image = v.view->value("image", json());
        if (image.is_string() && image.get<std::string>().find("puzzle7_") != std::string::npos)
            puzzleSeven = true;
    }
    EXPECT_TRUE(puzzleSeven);
}

namespace {

// The prefix must stand at the start of the name. Callers end it with an underscore so that the
// number matches as a whole: 1_puzzle1_ does not match a picture of puzzle 11.
bool showsPicturesOf(const json& dump, const std::string& prefix) {
    for (const PlacedView& v : placedViews(dump)) {
        const json image = v.view->value("image", json());
        if (image.is_string() && image.get<std::string>().rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace

// The icon is tapped at about 6.05 s, before the menu music would begin. The spot is the same as
// for the first character icon, but here the row was reached through the other category button and
// leads to the scene screen.
TEST_F(MenuFlowTest, FirstSceneIconOpensSceneEleven) {
    GameRun r = run(kPhone, tapPlayButtonAtFourSeconds(kPhone) + "wait 1.5\ntap " +
                                at(placeButton(kPhone)) + "\nwait 0.5\ntap 235 160\nwait 1\n" +
                                dump("scene"));
    json d = dumpOf("scene");
    EXPECT_EQ(d["controllers"].back(), "GamePlayLocationViewController_IP");
    EXPECT_TRUE(showsPicturesOf(d, "1_puzzle11_"));
    // The menu music never started (the icon came before the intro had faded far enough).
    EXPECT_TRUE(eventsWith(r.events, "sound.play", "file", kMenuMusic).empty());
}

// In the option 2:2 the first number selects the scenes, although scene pictures begin with 1_;
// the two numberings must not be mixed up.
TEST_F(MenuFlowTest, OpenPuzzleOpensASceneOnEachDevice) {
    for (const Device* device : {&kIpad, &kWidePhone}) {
        // A new folder for each device keeps saved defaults and dumps of the first run out of the
        // second.
        ScratchFolder folder;
        GameRun r = runGame(folder, *device, "dump " + folder.file("d.json") + "\n",
                            {"--open-puzzle", "2:2"});
        ASSERT_EQ(r.process.exitStatus, 0) << r.process.err;
        json d = readJsonFile(folder.file("d.json"));
        EXPECT_EQ(d["controllers"].back(), device->name == "ipad"
                                               ? "GamePlayLocationViewController"
                                               : "GamePlayLocationViewController_IP");
        EXPECT_TRUE(showsPicturesOf(d, "1_puzzle2_")) << device->name;
    }
}

TEST_F(MenuFlowTest, OpeningAPuzzleThatDoesNotExistFailsTheRun) {
    // 1:16 is one past the 15 character puzzles. The game is started directly here, because the
    // run helper expects exit status 0.
    GameRun r = runGame(folder_, kPhone, dump("never"), {"--open-puzzle", "1:16"});
    EXPECT_EQ(r.process.exitStatus, 1);
    EXPECT_NE(r.process.err.find("There is no puzzle 1:16 to open"), std::string::npos);
    // The dump is the script's only command, so its absence shows that the run ended before the
    // script began.
    EXPECT_FALSE(std::ifstream(folder_.file("never.json")).good());
}
