#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "MenuRun.h"

// From launch to a solved puzzle and back, through the binary, for every puzzle on every
// screen: the play button, the category button, a drag of the row until the puzzle's icon
// shows, the icon, each piece dragged to its place, and for a character puzzle its back
// button and the selection screen's back button.
//
// Where to tap comes from dumps of earlier runs. The puzzles of one screen and kind form a
// group that shares two runs: one dumps the row with every icon, the next scrolls the row to
// each icon in turn, from a fresh selection screen each time. Then every puzzle plays from
// launch in a run of its own, in a home of its own, and is checked on that run; a failure
// names the puzzle. A character needs one run more while the group does not yet know where
// its big back button comes.
namespace {

using namespace menus_test;
using namespace test_support;
using nlohmann::json;

constexpr int kCharacter = 1;
constexpr int kScene = 2;

// Puzzles of one kind on one screen, played by one test.
struct PlaythroughGroup {
    const Device* device;
    int type;
    std::vector<int> numbers;
    std::string name;
};

void PrintTo(const PlaythroughGroup& group, std::ostream* out) {
    *out << group.name;
}

std::string puzzleName(const PlaythroughGroup& group, int number) {
    return group.device->name + (group.type == kCharacter ? " character " : " scene ") +
           std::to_string(number);
}

// The generated script that drags every piece of the puzzle to its place.
std::string solveScript(const Device& device, int type, int number) {
    const std::string folder = type == kCharacter ? "character_scripts" : "scene_scripts";
    const std::string name = (type == kCharacter ? "puzzle" : "scene") + std::to_string(number);
    return readFileBytes(std::string(JIGSY_RESOURCE_DIR) + "/../" + folder + "/" + device.name +
                         "/" + name + ".script");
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

// The icon of the puzzle in a dump of the selection screen.
std::optional<PlacedView> iconOf(const json& dump, int number) {
    for (const PlacedView& v : placedViews(dump))
        if ((*v.view)["class"] == "Button" && (*v.view)["tag"] == number) return v;
    return std::nullopt;
}

// The big back button of a finished character board, once it shows.
std::optional<Spot> bigBackButton(const json& dump) {
    for (const PlacedView& v : placedViews(dump)) {
        const json image = v.view->value("image", json());
        if (image.is_string() && image.get<std::string>().rfind("back_button_big", 0) == 0 &&
            (*v.view)["alpha"].get<double>() > 0.5)
            return v.centre();
    }
    return std::nullopt;
}

bool sameSpot(Spot a, Spot b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
}

void expectOnlyDeallocLines(const GameRun& run) {
    for (const std::string& line : logLines(run.events))
        if (!isCrossPromotionLogLine(line)) {
            EXPECT_EQ(line.rfind("DEALLOC", 0), 0u) << "unexpected log line: " << line;
        }
}

class PlaythroughTest : public testing::TestWithParam<PlaythroughGroup> {
protected:
    const Device& device() const { return *GetParam().device; }
    bool isCharacter() const { return GetParam().type == kCharacter; }

    GameRun run(const ScratchFolder& folder, const std::string& script) {
        GameRun r = runGame(folder, device(), script);
        EXPECT_EQ(r.process.exitStatus, 0) << r.process.err;
        return r;
    }
    static json dump(const ScratchFolder& folder, const std::string& name) {
        return readJsonFile(folder.file(name + ".json"));
    }
    static std::string dumpLine(const ScratchFolder& folder, const std::string& name) {
        return "dump " + folder.file(name + ".json") + "\n";
    }
    // From launch to the selection screen of the group's kind.
    std::string toTheRow() const {
        const Spot category = isCharacter() ? piecesButton(device()) : placeButton(device());
        return tapPlayButtonAtFourSeconds(device()) + "wait 1.5\ntap " + at(category) +
               "\nwait 0.5\n";
    }
    std::string backToTheRow() const {
        const Spot category = isCharacter() ? piecesButton(device()) : placeButton(device());
        return "tap " + at(selectionBackButton(device())) + "\nwait 1\ntap " + at(category) +
               "\nwait 0.5\n";
    }

    // How each puzzle's icon is reached: the row's scroll and the tap on the icon.
    struct Way {
        std::string scroll;
        Spot tap;
    };
    std::map<int, Way> findTheIcons();
    void play(int number, const Way& way);
    void checkSolvedScene(const json& board, const std::string& solve);
    void checkLeavingTheCharacter(const ScratchFolder& folder, const GameRun& left,
                                  const std::string& solve);

    // Where the group's characters show their big back button, once one has shown it.
    std::optional<Spot> bigBack_;
};

std::map<int, PlaythroughTest::Way> PlaythroughTest::findTheIcons() {
    const PlaythroughGroup& group = GetParam();
    ScratchFolder folder;
    run(folder, toTheRow() + dumpLine(folder, "row"));
    const json row = dump(folder, "row");

    // How far the row must move to show each icon, then every scroll from a fresh row.
    std::map<int, std::string> scrolls;
    for (int number : group.numbers) {
        const std::optional<PlacedView> icon = iconOf(row, number);
        if (!icon) {
            ADD_FAILURE() << puzzleName(group, number) << ": no icon in the row";
            continue;
        }
        scrolls[number] =
            scrollRow(device(), std::max(0.0f, icon->centre().x - device().width / 2));
    }
    std::string script = toTheRow();
    for (auto it = scrolls.begin(); it != scrolls.end(); ++it) {
        if (it != scrolls.begin()) script += backToTheRow();
        script += it->second + dumpLine(folder, "scrolled" + std::to_string(it->first));
    }
    run(folder, script);

    std::map<int, Way> ways;
    for (const auto& [number, scroll] : scrolls) {
        const std::optional<PlacedView> icon =
            iconOf(dump(folder, "scrolled" + std::to_string(number)), number);
        if (!icon) {
            ADD_FAILURE() << puzzleName(group, number) << ": no icon in the scrolled row";
            continue;
        }
        const Spot tap = icon->centre();
        if (tap.x <= 0 || tap.x >= device().width) {
            ADD_FAILURE() << puzzleName(group, number) << ": the icon stays off the screen at "
                          << at(tap);
            continue;
        }
        ways[number] = {scroll, tap};
    }
    return ways;
}

void PlaythroughTest::play(int number, const Way& way) {
    ScratchFolder folder;
    const std::string solve = solveScript(device(), GetParam().type, number);
    // A character plays its finale before the big back button comes; a scene's reward starts.
    const std::string untilSolved = isCharacter() ? "wait 12\n" : "wait 3\n";
    const std::string toSolved = toTheRow() + dumpLine(folder, "row") + way.scroll +
                                 dumpLine(folder, "scrolled") + "tap " + at(way.tap) +
                                 "\nwait 0.5\n" + solve + untilSolved + dumpLine(folder, "solved");
    auto leaving = [&](Spot back) {
        return toSolved + "tap " + at(back) + "\nwait 1\n" + dumpLine(folder, "selection") +
               "tap " + at(selectionBackButton(device())) + "\nwait 1\n" +
               dumpLine(folder, "category");
    };
    if (isCharacter() && !bigBack_) {
        run(folder, toSolved);
        bigBack_ = bigBackButton(dump(folder, "solved"));
        ASSERT_TRUE(bigBack_) << "no big back button on the finished board";
    }
    GameRun last = run(folder, isCharacter() ? leaving(*bigBack_) : toSolved);

    // This run's row was where the earlier one found it: the tap hit the puzzle's icon.
    const std::optional<PlacedView> icon = iconOf(dump(folder, "scrolled"), number);
    ASSERT_TRUE(icon);
    ASSERT_TRUE(sameSpot(icon->centre(), way.tap)) << at(icon->centre()) << " vs " << at(way.tap);

    json board = dump(folder, "solved");
    const std::string boardClass =
        std::string(isCharacter() ? "GamePlayViewController" : "GamePlayLocationViewController") +
        (device().name == "ipad" ? "" : "_IP");
    ASSERT_EQ(board["controllers"].back(), boardClass);
    if (!isCharacter()) {
        expectOnlyDeallocLines(last);
        checkSolvedScene(board, solve);
        return;
    }
    // Solved: the pieces have made way for the whole character and the big back button.
    for (const PlacedView& v : placedViews(board))
        EXPECT_NE((*v.view)["class"], "PuzzlePiece");
    const std::optional<Spot> back = bigBackButton(board);
    ASSERT_TRUE(back);
    if (!sameSpot(*back, *bigBack_)) {
        // This character shows it elsewhere: leave again, tapping it there.
        bigBack_ = back;
        last = run(folder, leaving(*back));
    }
    checkLeavingTheCharacter(folder, last, solve);
}

// Every piece has been taken into its hole (where the script let it go) and stays there;
// the reward takes over from here.
void PlaythroughTest::checkSolvedScene(const json& board, const std::string& solve) {
    const std::vector<Spot> holes = dragEnds(solve);
    int pieces = 0;
    for (const PlacedView& v : placedViews(board)) {
        if ((*v.view)["class"] != "PuzzlePiece") continue;
        ++pieces;
        EXPECT_FALSE((*v.view)["userInteraction"].get<bool>());
        const Spot centre = v.centre();
        EXPECT_TRUE(std::any_of(holes.begin(), holes.end(), [&](Spot h) {
            return std::abs(h.x - centre.x) < 1 && std::abs(h.y - centre.y) < 1;
        })) << at(centre);
    }
    EXPECT_EQ(pieces, static_cast<int>(holes.size()));
}

// The big back button leads to the selection screen, its back button to the category
// screen; the board goes with its slide, and every one of its pieces with it.
void PlaythroughTest::checkLeavingTheCharacter(const ScratchFolder& folder, const GameRun& left,
                                               const std::string& solve) {
    EXPECT_EQ(dump(folder, "selection")["controllers"].size(), 3u);
    EXPECT_EQ(dump(folder, "category")["controllers"].size(), 2u);
    auto pops = eventsWith(left.events, "nav", "op", "pop");
    ASSERT_EQ(pops.size(), 2u);
    int piecesGone = 0;
    for (const json& e : eventsWith(left.events, "log", "text", "DEALLOC in Puzzle Piece!"))
        if (e["t"].get<double>() >= pops[0]["t"].get<double>()) ++piecesGone;
    EXPECT_EQ(piecesGone, static_cast<int>(dragEnds(solve).size()));
    expectOnlyDeallocLines(left);
}

TEST_P(PlaythroughTest, SolvesEachPuzzleFromLaunchAndComesBack) {
    const PlaythroughGroup& group = GetParam();
    const std::map<int, Way> ways = findTheIcons();
    for (const auto& [number, way] : ways) {
        SCOPED_TRACE(puzzleName(group, number));
        play(number, way);
    }
}

std::vector<int> numbers(int first, int last, int without = 0) {
    std::vector<int> all;
    for (int n = first; n <= last; ++n)
        if (n != without) all.push_back(n);
    return all;
}

// Every puzzle on every screen. Character 1 and scene 11 are groups of their own, so that a
// run can play one puzzle of each kind per screen (the thread sanitizer's run does).
std::vector<PlaythroughGroup> everyPuzzleOnEveryScreen() {
    std::vector<PlaythroughGroup> all;
    for (const Device* device : {&kIpad, &kPhone, &kWidePhone}) {
        const std::string& d = device->name;
        all.push_back({device, kCharacter, {1}, d + "_character1"});
        all.push_back({device, kCharacter, numbers(2, 15), d + "_characters2to15"});
        all.push_back({device, kScene, {11}, d + "_scene11"});
        all.push_back({device, kScene, numbers(1, 19, 11), d + "_scenesBut11"});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllPuzzles, PlaythroughTest, testing::ValuesIn(everyPuzzleOnEveryScreen()),
                         [](const testing::TestParamInfo<PlaythroughGroup>& info) {
                             return info.param.name;
                         });

}  // namespace
