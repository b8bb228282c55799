// The generated solve scripts, parsed and played by the game's own script runner on the
// headless platform, solve their puzzles.

#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "board/ScriptReplay.h"
#include "game/character/CharacterCatalogue.h"

namespace {

using jigsy::test::BoardHarness;
using platform::DeviceClass;

class SolveScriptTest : public testing::TestWithParam<std::tuple<DeviceClass, int>> {};

TEST_P(SolveScriptTest, PlayingTheScriptSolvesThePuzzle) {
    const auto [device, number] = GetParam();
    const std::string name = jigsy::test::deviceName(device);
    app::Script script;
    ASSERT_TRUE(jigsy::test::parseScriptFile(std::string(JIGSY_CHARACTER_SCRIPTS) + "/" + name +
                                                 "/puzzle" + std::to_string(number) + ".script",
                                             script));
    BoardHarness harness(device);
    jigsy::GamePlayViewController_IP& board = harness.open(number);
    EXPECT_TRUE(jigsy::test::replayScript(*harness.window, script));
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
