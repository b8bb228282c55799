// The generated solve scripts, played through the board on the headless platform the way
// the game's script runner plays them, solve their puzzles.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "BoardTestSupport.h"
#include "game/character/CharacterCatalogue.h"

namespace {

using jigsy::test::BoardHarness;
using platform::DeviceClass;

// Plays `wait S` and `drag X1 Y1 X2 Y2 S` (touch 1 down, a move every 1/60 s, up at the end).
void play(BoardHarness& harness, std::istream& script) {
    std::string line;
    while (std::getline(script, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty() || command[0] == '#') continue;
        if (command == "wait") {
            double seconds = 0;
            words >> seconds;
            harness.runFor(seconds);
        } else if (command == "drag") {
            float x1, y1, x2, y2;
            double seconds;
            words >> x1 >> y1 >> x2 >> y2 >> seconds;
            const int steps = std::max(1, static_cast<int>(std::lround(seconds * 60)));
            harness.down(1, {x1, y1});
            for (int i = 1; i <= steps; ++i) {
                harness.step();
                const float t = static_cast<float>(i) / steps;
                harness.move(1, {x1 + (x2 - x1) * t, y1 + (y2 - y1) * t});
            }
            harness.up(1, {x2, y2});
        } else {
            ADD_FAILURE() << "unexpected script line: " << line;
        }
    }
}

class SolveScriptTest : public testing::TestWithParam<std::tuple<DeviceClass, int>> {};

TEST_P(SolveScriptTest, PlayingTheScriptSolvesThePuzzle) {
    const auto [device, number] = GetParam();
    const char* name = device == DeviceClass::iPad      ? "ipad"
                       : device == DeviceClass::iPhone5 ? "iphone5"
                                                        : "iphone";
    std::ifstream script(std::string(JIGSY_CHARACTER_SCRIPTS) + "/" + name + "/puzzle" +
                         std::to_string(number) + ".script");
    ASSERT_TRUE(script) << name << " puzzle " << number;
    BoardHarness harness(device);
    jigsy::GamePlayViewController_IP& board = harness.open(number);
    play(harness, script);
    EXPECT_TRUE(board.puzzleSolved());
    EXPECT_EQ(harness.soundsNamed("bounce4.mp3"), 0) << "a drag missed its piece";
    // The finished character plays its finale; the big back button follows it.
    for (int tick = 0; tick < 60 * 60 && board.bigBackbutton()->alpha() < 1.0f; ++tick)
        harness.step();
    EXPECT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    // Whatever finale picture it ends on, it is one of this character's own.
    const std::string fullColour =
        jigsy::character::fullColourImage(jigsy::character::characterPuzzle(number));
    const std::string ownPictures = fullColour.substr(0, fullColour.rfind('_') + 1);
    ASSERT_TRUE(board.mainPuzzleImage()->image());
    EXPECT_EQ(board.mainPuzzleImage()->image()->name().rfind(ownPictures, 0), 0u)
        << board.mainPuzzleImage()->image()->name();
}

INSTANTIATE_TEST_SUITE_P(AllPuzzles, SolveScriptTest,
                         testing::Combine(testing::Values(DeviceClass::iPhone, DeviceClass::iPhone5,
                                                          DeviceClass::iPad),
                                          testing::Range(1, jigsy::character::kPuzzleCount + 1)));

}  // namespace
