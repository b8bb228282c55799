/*
 * Feeds script text to parseScript and checks either the commands or the error it returns. Good
 * text becomes a list of commands, each holding its source line and one of several action types.
 * Bad text gives an error that starts with the line number, and no commands. Whether a line is
 * valid can depend on the lines before it, because the parser follows which touches are down.
 */
#include <gtest/gtest.h>

#include "app/Script.h"

namespace {

using namespace app;

TEST(ScriptTest, ReadsEveryCommandWithItsLine) {
    auto result = parseScript(
        "# a comment line\n"
        "wait 0.5\n"
        "down 2 10 20.5   # trailing comment\n"
        "move 2 -3 4\n"
        "up 2 5 6\n"
        "down 3 1 1\n"
        "cancel 3\n"
        "\n"
        "tap 100 200\n"
        "drag 1 2 3 4 0.25\n"
        "screenshot shots/my shot.png\n"
        "dump -\n"
        "close\n"
        "quit\n");
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& c = result.script.commands;
    ASSERT_EQ(c.size(), 12u);

    EXPECT_EQ(c[0].line, 2);
    // std::get throws when the variant holds another type, so each of these reads also checks
    // which kind of command was parsed.
    EXPECT_DOUBLE_EQ(std::get<command::Wait>(c[0].action).seconds, 0.5);

    auto down = std::get<command::Touch>(c[1].action);
    EXPECT_EQ(c[1].line, 3);
    EXPECT_EQ(down.phase, command::TouchPhase::down);
    ASSERT_EQ(down.touches.size(), 1u);
    EXPECT_EQ(down.touches[0].id, 2);
    EXPECT_EQ(down.touches[0].point, (platform::Point{10, 20.5f}));
    EXPECT_EQ(std::get<command::Touch>(c[2].action).phase, command::TouchPhase::move);
    EXPECT_EQ(std::get<command::Touch>(c[2].action).touches[0].point, (platform::Point{-3, 4}));
    EXPECT_EQ(std::get<command::Touch>(c[3].action).phase, command::TouchPhase::up);
    // Command 4 is the "down 3 1 1" that gives this cancel a touch to act on. Cancel has its own
    // type, while down, move and up share Touch and differ in phase.
    EXPECT_EQ(std::get<command::Cancel>(c[5].action).id, 3);

    EXPECT_EQ(c[6].line, 9);
    EXPECT_EQ(std::get<command::Tap>(c[6].action).point, (platform::Point{100, 200}));
    auto drag = std::get<command::Drag>(c[7].action);
    EXPECT_EQ(drag.from, (platform::Point{1, 2}));
    EXPECT_EQ(drag.to, (platform::Point{3, 4}));
    EXPECT_DOUBLE_EQ(drag.seconds, 0.25);
    // A path may contain spaces, so it is not cut at the first word.
    EXPECT_EQ(std::get<command::Screenshot>(c[8].action).path, "shots/my shot.png");
    EXPECT_EQ(std::get<command::Dump>(c[9].action).path, "-");
    EXPECT_TRUE(std::holds_alternative<command::Close>(c[10].action));
    EXPECT_TRUE(std::holds_alternative<command::Quit>(c[11].action));
}

TEST(ScriptTest, AnEmptyScriptHasNoCommands) {
    auto result = parseScript("\n  \n# nothing\n");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.script.commands.empty());
}

TEST(ScriptTest, WindowsLineEndingsAreAccepted) {
    auto result = parseScript("wait 1\r\nscreenshot a.png\r\n");
    ASSERT_TRUE(result.ok()) << result.error;
    // A carriage return left on the line would end up in the file name, where it is easy to miss.
    EXPECT_EQ(std::get<command::Screenshot>(result.script.commands[1].action).path, "a.png");
}

// A script that must be refused, and the line, counted from 1, that its error must name.
struct BadScript {
    std::string text;
    int line;
};

// gtest finds this by argument-dependent lookup, so it has to stay in BadScript's namespace. The
// text is printed quoted and escaped, which keeps a script of several lines on one line.
void PrintTo(const BadScript& c, std::ostream* out) {
    *out << testing::PrintToString(c.text);
}

class ScriptErrorTest : public testing::TestWithParam<BadScript> {};

TEST_P(ScriptErrorTest, NamesTheFirstBadLine) {
    auto result = parseScript(GetParam().text);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error.rfind("line " + std::to_string(GetParam().line) + ":", 0), 0u)
        << result.error;
    EXPECT_TRUE(result.script.commands.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrorTest,
    testing::Values(
        BadScript{"jump 1", 1}, BadScript{"wait", 1}, BadScript{"wait 1 2", 1},
        BadScript{"wait soon", 1}, BadScript{"wait -1", 1}, BadScript{"wait nan", 1},
        BadScript{"wait 1\n\ntap 1", 3}, BadScript{"tap 1 y", 1}, BadScript{"down x 1 1", 1},
        BadScript{"down -1 1 1", 1}, BadScript{"down 1000 1 1", 1}, BadScript{"drag 1 2 3 4", 1},
        BadScript{"drag 1 2 3 4 -1", 1}, BadScript{"screenshot", 1},
        BadScript{"dump   # no file", 1}, BadScript{"quit now", 1}, BadScript{"close 1", 1},
        // Touches must go down before they move, lift or are cancelled, and
        // may not go down twice.
        BadScript{"move 1 1 1", 1}, BadScript{"down 1 0 0\nwait 1\nup 1 0 0\nup 1 0 0", 4},
        BadScript{"down 2 0 0\ndown 2 5 5", 2}, BadScript{"cancel 4", 1},
        BadScript{"down 1 0 0\ntap 5 5", 2}, BadScript{"down 1 0 0\ndrag 0 0 1 1 1", 2},
        // Several touches in one line: whole triples, each touch once, each checked.
        BadScript{"down 1 0 0 2 5", 1}, BadScript{"down 1 0 0 1 5 5", 1},
        BadScript{"down 1 0 0\ndown 2 5 5 1 0 0", 2}, BadScript{"down 1 0 0\nmove 1 1 1 2 2 2", 2},
        BadScript{"down 1 0 0 2 5 5\nup 1 0 0 2 5 5 3 1 1", 2},
        // Durations longer than a day would never finish headless.
        BadScript{"wait 1e308", 1}, BadScript{"tap 1 1\nwait 86400.5", 2},
        BadScript{"drag 0 0 1 1 1e9", 1}, BadScript{"drag 0 0 1 1 1e308", 1},
        BadScript{"wait 1e999", 1}));

TEST(ScriptTest, WaitsAndDragsOfUpToADayAreAccepted) {
    auto result = parseScript("wait 86400\ndrag 0 0 1 1 86400\n");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(std::get<command::Wait>(result.script.commands[0].action).seconds, 86400);
}

TEST(ScriptTest, AByteOrderMarkBeforeTheFirstLineIsAccepted) {
    // The escape \xBF ends before the "w" because that is not a hex digit. A letter from a to f
    // there would be read as part of the escape.
    auto result = parseScript("\xEF\xBB\xBFwait 1\nquit\n");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.script.commands.size(), 2u);
}

// A bad word is quoted short and printable, whatever bytes the script holds.
TEST(ScriptTest, ErrorsQuoteAtMostSixtyPrintableCharactersOfTheBadWord) {
    const std::string longWord(5000, 'x');
    // The bad word is in turn a number, a command name, a word with control bytes and a touch id.
    // The third is wrapped in std::string because all elements of the braced list must have one
    // type.
    for (const std::string& text :
         {"wait " + longWord, longWord + " 1", std::string("tap \x1b[2J\x01\xff 1"),
          "down " + longWord + " 1 1"}) {
        auto result = parseScript(text);
        ASSERT_FALSE(result.ok());
        EXPECT_LE(result.error.size(), 120u) << result.error;
        // The range is space to tilde. Byte 0xff fails it whether char is signed (negative, below
        // 0x20) or unsigned (255, above 0x7e).
        for (char c : result.error)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << testing::PrintToString(result.error);
    }
    // A cut word shows its first 60 characters, then three dots inside the quotes.
    EXPECT_NE(parseScript("wait " + longWord).error.find("\"" + std::string(60, 'x') + "...\""),
              std::string::npos);
}

// Each triple is id, x, y. The move names only touches 2 and 3, and touch 1 stays down, so the
// last line may still lift all three.
TEST(ScriptTest, SeveralTriplesActTogetherInOneCommand) {
    auto result =
        parseScript("down 1 0 0 2 5 5 3 9 9\nmove 2 6 6 3 10 10\nup 1 0 0 2 6 6 3 10 10\n");
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& c = result.script.commands;
    ASSERT_EQ(c.size(), 3u);
    const auto& down = std::get<command::Touch>(c[0].action).touches;
    ASSERT_EQ(down.size(), 3u);
    EXPECT_EQ(down[2].id, 3);
    EXPECT_EQ(down[2].point, (platform::Point{9, 9}));
    EXPECT_EQ(std::get<command::Touch>(c[1].action).touches.size(), 2u);
    EXPECT_EQ(std::get<command::Touch>(c[2].action).touches.size(), 3u);
}

TEST(ScriptTest, SeveralTouchesMayBeDownAtOnce) {
    // The closing tap is accepted only because touch 1 was cancelled just before it.
    auto result = parseScript("down 1 0 0\ndown 2 5 5\nmove 1 1 1\nup 2 5 5\ncancel 1\ntap 3 3\n");
    EXPECT_TRUE(result.ok()) << result.error;
}

}  // namespace
