// The generated solve scripts, parsed and played by the game's own script runner on the
// headless platform, solve their puzzles.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BoardTestSupport.h"
#include "board/ScriptReplay.h"
#include "game/character/CharacterCatalogue.h"
#include "platform/store/Folders.h"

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

// A resource folder in which one piece picture is damaged and another is gone: the board
// leaves those pieces out, and placing the others finishes the character.
TEST(SolveScriptTest, APuzzleWithAMissingOrBrokenPiecePictureCanStillBeFinished) {
    namespace fs = std::filesystem;
    const fs::path resources = JIGSY_RESOURCE_DIR;
    const fs::path damaged =
        fs::temp_directory_path() / ("jigsy-damaged-" + std::to_string(::getpid()));
    fs::create_directories(damaged);
    const auto& puzzle = jigsy::character::characterPuzzle(1);
    const std::string broken = jigsy::character::pieceImage(puzzle, 1);
    const std::string missing = jigsy::character::pieceImage(puzzle, 2);
    for (const auto& entry : fs::directory_iterator(resources)) {
        const std::string name = entry.path().filename().string();
        if (name != broken && name != missing) fs::create_symlink(entry.path(), damaged / name);
    }
    std::ofstream(damaged / broken, std::ios::binary) << "\x89PNG\r\n\x1a\n truncated";

    app::Script script;
    ASSERT_TRUE(jigsy::test::parseScriptFile(
        std::string(JIGSY_CHARACTER_SCRIPTS) + "/iphone/puzzle1.script", script));
    BoardHarness harness(DeviceClass::iPhone);
    platform::Folders::setResourceFolder(damaged.string());
    jigsy::GamePlayViewController_IP& board = harness.open(1);
    jigsy::test::replayScript(*harness.window, script);
    EXPECT_TRUE(board.puzzleSolved());
    platform::Folders::setResourceFolder(JIGSY_RESOURCE_DIR);
    fs::remove_all(damaged);
}

INSTANTIATE_TEST_SUITE_P(AllPuzzles, SolveScriptTest,
                         testing::Combine(testing::Values(DeviceClass::iPhone, DeviceClass::iPhone5,
                                                          DeviceClass::iPad),
                                          testing::Range(1, jigsy::character::kPuzzleCount + 1)));

}  // namespace
