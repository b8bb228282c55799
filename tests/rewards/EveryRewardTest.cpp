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
            if (e["type"] == "log") {
                EXPECT_EQ(e["text"].get<std::string>().rfind("DEALLOC", 0), 0u) << e["text"];
            }
        }
    }
    EXPECT_EQ(rewardsSeen.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryReward,
                         testing::Values(Screen{"iphone", "GamePlayLocationViewController_IP"},
                                         Screen{"iphone5", "GamePlayLocationViewController_IP"},
                                         Screen{"ipad", "GamePlayLocationViewController"}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return info.param.device;
                         });

}  // namespace
