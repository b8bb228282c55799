// Every scene solved from the selection screen on every screen, through the binary: the
// scene's reward runs to its end, the big back button shows, and tapping it leaves the
// scene. Between them the scenes of a screen show all ten rewards.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/JigsyRun.h"

namespace {

using nlohmann::json;
using namespace test_support;

struct Screen {
    std::string device;
    std::string boardClass;
};
void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.device;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string solveScript(const std::string& device, int scene) {
    return readText(std::string(JIGSY_RESOURCE_DIR) + "/../scene_scripts/" + device + "/scene" +
                    std::to_string(scene) + ".script");
}

// Every view of a dump with its frame in window points.
struct Placed {
    const json* view;
    double x, y, w, h;
};
void collect(const json& view, double ox, double oy, std::vector<Placed>& out) {
    const json& f = view["frame"];
    const double x = ox + f[0].get<double>(), y = oy + f[1].get<double>();
    out.push_back({&view, x, y, f[2].get<double>(), f[3].get<double>()});
    const json& b = view["bounds"];
    if (!view.contains("subviews")) return;
    for (const json& sub : view["subviews"])
        collect(sub, x - b[0].get<double>(), y - b[1].get<double>(), out);
}
std::vector<Placed> placed(const json& dump) {
    std::vector<Placed> views;
    collect(dump["root"], 0, 0, views);
    return views;
}

std::vector<json> soundsPlayed(const std::vector<json>& events, const std::string& file) {
    std::vector<json> found;
    for (const json& e : events)
        if (e["type"] == "sound.play" && e["file"] == file) found.push_back(e);
    return found;
}

// Which reward ran, from its music and its crowd of balloons or bubbles.
int rewardOf(const std::vector<json>& events, int bubbles) {
    auto played = [&](const char* file) { return !soundsPlayed(events, file).empty(); };
    if (played("success_fanfar_fireworks_real1.mp3")) return 7;
    if (played("success_applauds.mp3")) return 9;
    if (played("success_heavy_short.mp3")) return 8;
    if (played("lyllaby.mp3")) return 1;
    if (played("startSong_short.mp3")) return 2;
    if (played("startSong_ultrashort.mp3") || played("startSong_shorter.mp3")) return 5;
    if (played("music_success_newsong.mp3")) return bubbles == 8 ? 0 : 3;
    if (played("success_heavy_long.mp3")) return bubbles == 15 ? 4 : 6;
    return -1;
}

class EveryReward : public testing::TestWithParam<Screen> {};

TEST_P(EveryReward, EverySceneRunsItsRewardToTheEndAndTheBigBackButtonLeaves) {
    const Screen& screen = GetParam();
    std::set<int> rewardsSeen;
    for (int scene = 1; scene <= 19; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const std::vector<std::string> open{"--device", screen.device, "--open-puzzle",
                                            "2:" + std::to_string(scene)};
        ScratchFolder folder;
        const std::string script =
            solveScript(screen.device, scene) + "wait 14\ndump " + folder.file("end.json") + "\n";
        HeadlessRun done = runHeadless(folder, script, open);
        ASSERT_EQ(done.process.exitStatus, 0) << done.process.err;
        const json end = readJsonFile(folder.file("end.json"));
        ASSERT_EQ(end["controllers"].back(), screen.boardClass);
        const std::vector<json> events = readJsonLines(done.eventsPath);

        // The reward is over: shade and small back button faded out, big back button in.
        const std::vector<Placed> views = placed(end);
        const Placed* big = nullptr;
        int bubbles = 0;
        bool shade = false;
        for (const Placed& v : views) {
            const json& view = *v.view;
            const std::string cls = view["class"];
            if (cls == "Bubble") ++bubbles;
            if (cls == "UIBackButton") {
                EXPECT_EQ(view["alpha"].get<double>(), 0);
            }
            const json image = view.value("image", json());
            if (image == "reward_background_black.png") {
                shade = true;
                EXPECT_EQ(view["alpha"].get<double>(), 0);
            }
            if (cls == "Button" && view.value("buttonImage", json()).is_string() &&
                view["buttonImage"].get<std::string>().rfind("back_button_big", 0) == 0) {
                EXPECT_EQ(view["alpha"].get<double>(), 1);
                big = &v;
            }
        }
        EXPECT_TRUE(shade);
        ASSERT_TRUE(big);
        const int reward = rewardOf(events, bubbles);
        EXPECT_GE(reward, 0);
        rewardsSeen.insert(reward);
        if (reward == 7) {
            // The chord at once at 0.85, the fanfare at 0.55 one second later.
            const auto chord = soundsPlayed(events, "success_heavy_short.mp3");
            const auto fanfare = soundsPlayed(events, "success_fanfar_fireworks_real1.mp3");
            ASSERT_EQ(chord.size(), 1u);
            ASSERT_EQ(fanfare.size(), 1u);
            EXPECT_NEAR(chord[0]["volume"].get<double>(), 0.85, 1e-6);
            EXPECT_NEAR(fanfare[0]["volume"].get<double>(), 0.55, 1e-6);
            EXPECT_NEAR(fanfare[0]["t"].get<double>() - chord[0]["t"].get<double>(), 1.0, 1e-6);
        }

        // The big back button leaves the scene for the selection screen.
        std::ostringstream tap;
        tap << "tap " << big->x + big->w / 2 << " " << big->y + big->h / 2 << "\nwait 1\ndump "
            << folder.file("left.json") << "\n";
        HeadlessRun left = runHeadless(folder, script + tap.str(), open);
        ASSERT_EQ(left.process.exitStatus, 0) << left.process.err;
        const json after = readJsonFile(folder.file("left.json"));
        EXPECT_NE(after["controllers"].back(), screen.boardClass);
        EXPECT_NE(after["controllers"].back().get<std::string>().find("SelectionViewController"),
                  std::string::npos);
        for (const json& e : readJsonLines(left.eventsPath)) {
            if (e["type"] == "log" && !isCrossPromotionLogLine(e["text"])) {
                EXPECT_EQ(e["text"].get<std::string>().rfind("DEALLOC", 0), 0u) << e["text"];
            }
        }
    }
    EXPECT_EQ(rewardsSeen.size(), 10u);
}

// Where the first drag of a solve script lets go: the centre of a placed piece.
std::pair<double, double> firstPlacedPiece(const std::string& script) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command;
        double x1, y1, x2, y2;
        if (words >> command >> x1 >> y1 >> x2 >> y2 && command == "drag") return {x2, y2};
    }
    return {-1, -1};
}

// After a monster reward a tap on a placed piece plays its sound again only once 0.5 s of
// the fade-out have passed: the fade begins when the monster's run has ended (its last
// picture on its last tick after the music started) and the reward's pause after it.
TEST(MonsterRewards, PieceSoundsComeBackHalfASecondAfterTheFadeBegins) {
    struct Case {
        int scene;  // on a phone: scene 6 gets the jumping monster, scene 11 the clapping one
        const char* music;
        int lastTick;
        double pause;
    };
    const Case cases[] = {{6, "success_fanfar_fireworks_real1.mp3", 183, 0.6},
                          {11, "success_applauds.mp3", 141, 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        const std::vector<std::string> open{"--device", "iphone", "--open-puzzle",
                                            "2:" + std::to_string(c.scene)};
        const std::string solve = solveScript("iphone", c.scene);
        ScratchFolder first;
        HeadlessRun timing =
            runHeadless(first, solve + "dump " + first.file("solved.json") + "\nwait 14\n", open);
        ASSERT_EQ(timing.process.exitStatus, 0) << timing.process.err;
        const double solved = readJsonFile(first.file("solved.json"))["time"].get<double>();
        const auto music = soundsPlayed(readJsonLines(timing.eventsPath), c.music);
        ASSERT_EQ(music.size(), 1u);
        const double fade = music[0]["t"].get<double>() + c.lastTick / 30.0 + c.pause;

        const auto [x, y] = firstPlacedPiece(solve);
        std::ostringstream taps;
        taps << "wait " << fade + 0.45 - solved << "\ntap " << x << " " << y << "\nwait 0.1\ntap "
             << x << " " << y << "\nwait 0.5\n";
        ScratchFolder second;
        HeadlessRun tapped = runHeadless(second, solve + taps.str(), open);
        ASSERT_EQ(tapped.process.exitStatus, 0) << tapped.process.err;
        int early = 0, late = 0;
        for (const json& e : readJsonLines(tapped.eventsPath)) {
            if (e["type"] != "sound.play") continue;
            const double t = e["t"].get<double>();
            if (t > fade + 0.44 && t < fade + 0.5) ++early;
            if (t > fade + 0.5 && t < fade + 0.7) ++late;
        }
        EXPECT_EQ(early, 0);
        EXPECT_EQ(late, 1);
    }
}

// A tap on a rising balloon with a figure pops it in the real board: the pop at once and
// the figure's voice 0.2 s later, both started on the board's audio thread.
TEST(BalloonRewards, ATapPopsAFigureBalloonWithItsSoundsOnTheAudioThread) {
    const int scene = 3;  // on a phone: the first balloon reward
    const std::vector<std::string> open{"--device", "iphone", "--open-puzzle",
                                        "2:" + std::to_string(scene)};
    const std::string rising = solveScript("iphone", scene) + "wait 2\n";
    ScratchFolder first;
    HeadlessRun looked =
        runHeadless(first, rising + "dump " + first.file("rising.json") + "\n", open);
    ASSERT_EQ(looked.process.exitStatus, 0) << looked.process.err;
    const json dump = readJsonFile(first.file("rising.json"));
    const std::vector<Placed> views = placed(dump);
    // A figure balloon on screen that no later sprite covers where it is tapped.
    const Placed* target = nullptr;
    double tx = 0, ty = 0;
    for (std::size_t i = 0; i < views.size() && !target; ++i) {
        const Placed& v = views[i];
        const json image = v.view->value("image", json());
        if ((*v.view)["class"] != "Bubble" || !image.is_string() ||
            image.get<std::string>().rfind("reward_balloon", 0) != 0 || v.y < 0 || v.y > 200)
            continue;
        tx = v.x + v.w / 2;
        ty = v.y + v.h / 4;
        bool covered = false;
        for (std::size_t j = i + 1; j < views.size(); ++j) {
            const Placed& o = views[j];
            covered = covered || (tx >= o.x && tx < o.x + o.w && ty >= o.y && ty < o.y + o.h);
        }
        if (!covered) target = &v;
    }
    ASSERT_TRUE(target) << "no figure balloon on screen";

    std::ostringstream tap;
    tap << "tap " << tx << " " << ty << "\nwait 0.5\n";
    ScratchFolder second;
    HeadlessRun popped = runHeadless(second, rising + tap.str(), open);
    ASSERT_EQ(popped.process.exitStatus, 0) << popped.process.err;
    const std::vector<json> events = readJsonLines(popped.eventsPath);
    const auto pop = soundsPlayed(events, "bubble_pop_3.mp3");
    ASSERT_EQ(pop.size(), 1u);
    EXPECT_EQ(pop[0]["thread"], "audio");
    EXPECT_NEAR(pop[0]["t"].get<double>(), dump["time"].get<double>(), 1e-6);
    int voices = 0;
    for (const json& e : events) {
        if (e["type"] != "sound.play" || e["file"].get<std::string>().rfind("rewardfall_", 0) != 0)
            continue;
        ++voices;
        EXPECT_EQ(e["thread"], "audio");
        EXPECT_NEAR(e["t"].get<double>() - pop[0]["t"].get<double>(), 0.2, 1e-6);
    }
    EXPECT_EQ(voices, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryReward,
                         testing::Values(Screen{"iphone", "GamePlayLocationViewController_IP"},
                                         Screen{"iphone5", "GamePlayLocationViewController_IP"},
                                         Screen{"ipad", "GamePlayLocationViewController"}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return info.param.device;
                         });

}  // namespace
