#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "MenuRun.h"

// From launch to a solved puzzle and back, through the binary, for every puzzle on every
// screen: the play button, the category button, a drag of the row until the puzzle's icon
// shows, the icon, each piece dragged to its place, and for a character puzzle its back
// button and the selection screen's back button.
namespace {

using namespace menus_test;
using namespace test_support;
using nlohmann::json;

struct Playthrough {
    const Device* device;
    int type;
    int number;
};

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The generated script that drags every piece of the puzzle to its place.
std::string solveScript(const Playthrough& p) {
    const std::string folder = p.type == 1 ? "character_scripts" : "scene_scripts";
    const std::string name = (p.type == 1 ? "puzzle" : "scene") + std::to_string(p.number);
    return readText(std::string(JIGSY_RESOURCE_DIR) + "/../" + folder + "/" + p.device->name + "/" +
                    name + ".script");
}

// Where each drag of a script lets go.
std::vector<Spot> dragEnds(const std::string& script) {
    std::vector<Spot> ends;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command;
        float x1, y1, x2, y2;
        if (words >> command >> x1 >> y1 >> x2 >> y2 && command == "drag") ends.push_back({x2, y2});
    }
    return ends;
}

// Drags the row from right to left by about `distance` points, holding still before each
// release so the row does not glide on.
std::string scrollRow(const Device& device, float distance) {
    const float y = device.height / 2;
    const float start = device.width - 40, longest = device.width - 80;
    constexpr float kStep = 20;
    std::string script;
    while (distance > 1) {
        const float length = std::min(distance + kStep, longest);
        script += "down 1 " + std::to_string(start) + " " + std::to_string(y) + "\n";
        float x = start;
        for (float moved = kStep; moved <= length; moved += kStep) {
            x = start - moved;
            script +=
                "wait 0.0166667\nmove 1 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        }
        script += "wait 0.3\nup 1 " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.1\n";
        distance -= length - kStep;
    }
    return script + "wait 0.5\n";
}

class PlaythroughTest : public testing::TestWithParam<Playthrough> {
protected:
    GameRun run(const std::string& script) {
        GameRun r = runGame(folder_, *GetParam().device, script);
        EXPECT_EQ(r.process.exitStatus, 0) << r.process.err;
        return r;
    }
    json dump(const std::string& name) { return readJsonFile(folder_.file(name + ".json")); }
    std::string dumpLine(const std::string& name) {
        return "dump " + folder_.file(name + ".json") + "\n";
    }
    ScratchFolder folder_;
};

// The icon of the puzzle in a dump of the selection screen.
const PlacedView* iconOf(const std::vector<PlacedView>& views, int number) {
    for (const PlacedView& v : views)
        if ((*v.view)["class"] == "Button" && (*v.view)["tag"] == number) return &v;
    return nullptr;
}

TEST_P(PlaythroughTest, SolvesThePuzzleFromLaunchAndComesBack) {
    const Playthrough& p = GetParam();
    const Device& device = *p.device;
    const Spot category = p.type == 1 ? piecesButton(device) : placeButton(device);
    std::string script = tapPlayButtonAtFourSeconds(device) + "wait 1.5\ntap " + at(category) +
                         "\nwait 0.5\n" + dumpLine("row");
    run(script);

    // Where the icon lies in the row, and how far the row must move to show it.
    json row = dump("row");
    auto rowViews = placedViews(row);
    const PlacedView* icon = iconOf(rowViews, p.number);
    ASSERT_TRUE(icon);
    const float wanted = std::max(0.0f, icon->centre().x - device.width / 2);
    script += scrollRow(device, wanted) + dumpLine("scrolled");
    run(script);
    json scrolled = dump("scrolled");
    auto scrolledViews = placedViews(scrolled);
    icon = iconOf(scrolledViews, p.number);
    ASSERT_TRUE(icon);
    const Spot tap = icon->centre();
    ASSERT_GT(tap.x, 0);
    ASSERT_LT(tap.x, device.width);

    // A character plays its finale before the big back button comes; a scene's reward starts.
    const std::string untilSolved = p.type == 1 ? "wait 12\n" : "wait 3\n";
    script += "tap " + at(tap) + "\nwait 0.5\n" + solveScript(p) + untilSolved + dumpLine("solved");
    GameRun solved = run(script);
    json board = dump("solved");
    const std::string boardClass =
        std::string(p.type == 1 ? "GamePlayViewController" : "GamePlayLocationViewController") +
        (device.name == "ipad" ? "" : "_IP");
    ASSERT_EQ(board["controllers"].back(), boardClass);
    for (const std::string& line : logLines(solved.events))
        if (!isCrossPromotionLogLine(line)) {
            EXPECT_EQ(line.rfind("DEALLOC", 0), 0u) << "unexpected log line: " << line;
        }

    auto boardViews = placedViews(board);
    if (p.type == 2) {
        // Every piece has been taken into its hole (where the script let it go) and stays
        // there; the reward takes over from here.
        const std::vector<Spot> holes = dragEnds(solveScript(p));
        int pieces = 0;
        for (const PlacedView& v : boardViews) {
            if ((*v.view)["class"] != "PuzzlePiece") continue;
            ++pieces;
            EXPECT_FALSE((*v.view)["userInteraction"].get<bool>());
            const Spot centre = v.centre();
            EXPECT_TRUE(std::any_of(holes.begin(), holes.end(), [&](Spot h) {
                return std::abs(h.x - centre.x) < 1 && std::abs(h.y - centre.y) < 1;
            })) << at(centre);
        }
        EXPECT_EQ(pieces, static_cast<int>(holes.size()));
        return;
    }
    // Solved: the pieces have made way for the whole character and the big back button.
    const PlacedView* back = nullptr;
    for (const PlacedView& v : boardViews) {
        EXPECT_NE((*v.view)["class"], "PuzzlePiece");
        const json image = v.view->value("image", json());
        if (image.is_string() && image.get<std::string>().rfind("back_button_big", 0) == 0 &&
            (*v.view)["alpha"].get<double>() > 0.5)
            back = &v;
    }
    ASSERT_TRUE(back);
    script += "tap " + at(back->centre()) + "\nwait 1\n" + dumpLine("selection") + "tap " +
              at(selectionBackButton(device)) + "\nwait 1\n" + dumpLine("category");
    GameRun left = run(script);
    EXPECT_EQ(dump("selection")["controllers"].size(), 3u);
    EXPECT_EQ(dump("category")["controllers"].size(), 2u);
    auto pops = eventsWith(left.events, "nav", "op", "pop");
    ASSERT_EQ(pops.size(), 2u);
    // The board left goes with its slide, and every one of its pieces with it.
    int piecesGone = 0;
    for (const json& e : eventsWith(left.events, "log", "text", "DEALLOC in Puzzle Piece!"))
        if (e["t"].get<double>() >= pops[0]["t"].get<double>()) ++piecesGone;
    EXPECT_EQ(piecesGone, static_cast<int>(dragEnds(solveScript(p)).size()));
    for (const std::string& line : logLines(left.events))
        if (!isCrossPromotionLogLine(line)) {
            EXPECT_EQ(line.rfind("DEALLOC", 0), 0u) << "unexpected log line: " << line;
        }
}

std::vector<Playthrough> everyPuzzleOnEveryScreen() {
    std::vector<Playthrough> all;
    for (const Device* device : {&kIpad, &kPhone, &kWidePhone}) {
        for (int n = 1; n <= 15; ++n)
            all.push_back({device, 1, n});
        for (int n = 1; n <= 19; ++n)
            all.push_back({device, 2, n});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllPuzzles, PlaythroughTest, testing::ValuesIn(everyPuzzleOnEveryScreen()),
                         [](const testing::TestParamInfo<Playthrough>& info) {
                             return info.param.device->name +
                                    (info.param.type == 1 ? "_character" : "_scene") +
                                    std::to_string(info.param.number);
                         });

}  // namespace
