/*
 * Calls parseOptions directly, without starting the program, and checks the result it returns:
 * either filled options, with ok() true, or an error text. Single tests cover defaults, spellings,
 * repeated options and the help text, while tables of command lines drive the parameterized tests.
 * OptionsErrorTest is given two such tables, the second for sound and kiosk options, so one test
 * body serves all refused command lines.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

#include "app/Options.h"

namespace {

using app::parseOptions;

TEST(OptionsTest, DefaultsWithoutArguments) {
    auto result = parseOptions({});
    ASSERT_TRUE(result.ok());
    const auto& o = result.options;
    EXPECT_EQ(o.device, platform::DeviceClass::iPad);
    EXPECT_TRUE(o.camera);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_FALSE(o.screenScale);
    // These two are empty until their option is given, so a caller can tell an absent option from
    // a given value.
    EXPECT_FALSE(o.scriptPath);
    EXPECT_FALSE(o.openPuzzle);
}

TEST(OptionsTest, ReadsEveryOptionInBothSpellings) {
    // The list mixes values given as a separate word with values joined by an equals sign. Two
    // values need care: the comma in "iPhone3,1" must survive, and the lone "-" after --script
    // must be taken as its value and not as another option.
    auto result = parseOptions({"--device",
                                "iphone5",
                                "--model=iPhone3,1",
                                "--screen-scale",
                                "2",
                                "--no-camera",
                                "--language",
                                "nn-NO",
                                "--locale=da",
                                "--resources",
                                "/r",
                                "--home=/h",
                                "--promo-host",
                                "127.0.0.1:8080",
                                "--store-host=shop.test",
                                "--headless",
                                "--script",
                                "-",
                                "--events=/tmp/e.jsonl",
                                "--open-puzzle",
                                "2:11",
                                "--fullscreen"});
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& o = result.options;
    EXPECT_EQ(o.device, platform::DeviceClass::iPhone5);
    EXPECT_EQ(o.model, "iPhone3,1");
    EXPECT_EQ(o.screenScale, 2.0f);
    EXPECT_FALSE(o.camera);
    EXPECT_EQ(o.language, "nn-NO");
    EXPECT_EQ(o.locale, "da");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.home, "/h");
    EXPECT_EQ(o.promoHost, "127.0.0.1:8080");
    EXPECT_EQ(o.storeHost, "shop.test");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptPath, "-");
    EXPECT_EQ(o.eventsPath, "/tmp/e.jsonl");
    // "2:11" is split at the colon into the numbers 2 and 11.
    EXPECT_EQ(o.openPuzzle, (app::PuzzleChoice{2, 11}));
    EXPECT_TRUE(o.fullscreen);
}

TEST(OptionsTest, AnEmptyPromoHostMeansNoServer) {
    auto result = parseOptions({"--promo-host", ""});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.options.promoHost, "");
}

TEST(OptionsTest, HelpAndVersion) {
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"--version"}).options.version);
}

TEST(OptionsTest, TheLastOfFullscreenAndWindowedHolds) {
    // Both orders are tried because one alone could not tell "the last one holds" from a fixed
    // preference. The later flag must also clear the field the earlier one set.
    auto windowed = parseOptions({"--fullscreen", "--windowed"}).options;
    EXPECT_TRUE(windowed.windowed);
    EXPECT_FALSE(windowed.fullscreen);
    auto fullscreen = parseOptions({"--windowed", "--fullscreen"}).options;
    EXPECT_TRUE(fullscreen.fullscreen);
    EXPECT_FALSE(fullscreen.windowed);
}

TEST(OptionsTest, RendererIsAutomaticUnlessSoftwareIsAskedFor) {
    EXPECT_FALSE(parseOptions({}).options.softwareRenderer);
    EXPECT_TRUE(parseOptions({"--renderer", "software"}).options.softwareRenderer);
    // The later auto has to undo the earlier software, so the option must write its field both
    // ways, not only switch it on.
    EXPECT_FALSE(parseOptions({"--renderer=software", "--renderer=auto"}).options.softwareRenderer);
}

// Every option the parser takes has a line of its own in --help: its spelling, two or more
// spaces, then what it does, in one terminal line.
TEST(OptionsTest, HelpDescribesEveryOptionOnOneLine) {
    std::istringstream help(app::usageText("jigsy"));
    std::set<std::string> described;
    for (std::string line; std::getline(help, line);) {
        // Only lines that start with exactly two spaces and a dash count as option lines; headings
        // and other text are skipped.
        if (line.rfind("  -", 0) != 0) continue;
        EXPECT_LE(line.size(), 100u) << line;
        // The search starts after the two-space indent, which would otherwise be found as the gap.
        // In "  --mute  Text" the gap is at 8, so the spelling is the 6 characters from position
        // 2.
        auto gap = line.find("  ", 2);
        ASSERT_NE(gap, std::string::npos) << "no description: " << line;
        EXPECT_NE(line.find_first_not_of(' ', gap), std::string::npos) << line;
        std::istringstream spelling(line.substr(2, gap - 2));
        for (std::string word; spelling >> word;) {
            // A line may list several spellings: "-h, --help" gives "-h" once its comma is
            // dropped, then "--help". Words without a leading dash, such as a value's placeholder,
            // are not recorded.
            if (!word.empty() && word.back() == ',') word.pop_back();
            if (word.rfind("-", 0) == 0) described.insert(word);
        }
    }
    // The check goes from the parser's names to the help, so the help may also list spellings that
    // optionNames() does not return.
    for (const auto& name : app::optionNames())
        EXPECT_TRUE(described.count(name)) << name << " is missing from --help";
}

// One command line that must be refused, with the text its error has to contain. That text is
// usually the option, but for a stray word it is the word itself.
struct BadCommandLine {
    std::vector<std::string> arguments;
    std::string named;  // what the message must mention
};

// The brackets show where each argument begins and ends, which matters for empty arguments and
// missing values.
void PrintTo(const BadCommandLine& c, std::ostream* out) {
    for (const auto& word : c.arguments)
        *out << "[" << word << "]";
}

class OptionsErrorTest : public testing::TestWithParam<BadCommandLine> {};

TEST_P(OptionsErrorTest, RefusesAndNamesTheOption) {
    auto result = parseOptions(GetParam().arguments);
    // Stops here on success, because the error text means something only for a refused command
    // line.
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(GetParam().named), std::string::npos) << result.error;
}

// The rows cover different kinds of mistake: an unknown option, a stray word, a value outside the
// accepted set, a missing value, and a value given to a plain flag. "2x" starts with a valid
// number, so it checks that the whole word must be numeric. "3:1" and "1:0" have the right form
// and are refused for their numbers, while "1" lacks the colon.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsErrorTest,
                         testing::Values(BadCommandLine{{"--frobnicate"}, "--frobnicate"},
                                         BadCommandLine{{"--headless", "stray"}, "stray"},
                                         BadCommandLine{{"--device", "android"}, "--device"},
                                         BadCommandLine{{"--device"}, "--device"},
                                         BadCommandLine{{"--screen-scale", "0"}, "--screen-scale"},
                                         BadCommandLine{{"--screen-scale", "2x"}, "--screen-scale"},
                                         BadCommandLine{{"--open-puzzle", "3:1"}, "--open-puzzle"},
                                         BadCommandLine{{"--open-puzzle", "1:0"}, "--open-puzzle"},
                                         BadCommandLine{{"--open-puzzle", "1"}, "--open-puzzle"},
                                         BadCommandLine{{"--headless=yes"}, "--headless"},
                                         BadCommandLine{{"--renderer", "gpu"}, "--renderer"},
                                         BadCommandLine{{"--windowed=1"}, "--windowed"},
                                         BadCommandLine{{"--script", ""}, "--script"}));

}  // namespace

namespace {

// The sound levels and kiosk options, in both spellings where they take a value.
struct ParentOptionsCase {
    // The table fills these fields by position, so reordering them would silently change what the
    // rows mean.
    std::vector<std::string> arguments;
    // Empty means the parser must leave the setting unset, which differs from a given 0.
    std::optional<int> music, effects;
    std::optional<bool> muted;
    bool kiosk = false;
    // True by default because the option only switches links off; rows that stop early keep this
    // value.
    bool storeLinks = true;
};

void PrintTo(const ParentOptionsCase& c, std::ostream* out) {
    for (const auto& word : c.arguments)
        *out << "[" << word << "]";
}

class ParentOptionsTest : public testing::TestWithParam<ParentOptionsCase> {};

TEST_P(ParentOptionsTest, AreRead) {
    // All five settings are compared for each row, so an option that also disturbs another setting
    // fails.
    const ParentOptionsCase& c = GetParam();
    auto result = parseOptions(c.arguments);
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& o = result.options;
    EXPECT_EQ(o.musicVolume, c.music);
    EXPECT_EQ(o.effectsVolume, c.effects);
    EXPECT_EQ(o.muted, c.muted);
    EXPECT_EQ(o.kiosk, c.kiosk);
    EXPECT_EQ(o.storeLinks, c.storeLinks);
}

// An empty pair of braces skips a field to reach a later one. The last row expects no music level,
// effects 7, mute unset, kiosk on and store links off. With --mute then --unmute the expected
// value is false, not empty, since a choice was made.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParentOptionsTest,
    testing::Values(
        ParentOptionsCase{{}},
        ParentOptionsCase{{"--music-volume", "0", "--effects-volume=100"}, 0, 100},
        ParentOptionsCase{{"--music-volume=35"}, 35}, ParentOptionsCase{{"--mute"}, {}, {}, true},
        ParentOptionsCase{{"--mute", "--unmute"}, {}, {}, false},
        ParentOptionsCase{{"--kiosk"}, {}, {}, {}, true},
        ParentOptionsCase{{"--no-store-links"}, {}, {}, {}, false, false},
        ParentOptionsCase{
            {"--kiosk", "--no-store-links", "--effects-volume", "7"}, {}, 7, {}, true, false}));

// A second table for the same test needs its own prefix, or the test names would clash. 101 and -1
// lie just outside the range, whose ends 0 and 100 are accepted above. For "-1" the message must
// still name the option, although the value itself begins with a dash. "50.5" shows that only
// whole numbers are taken.
INSTANTIATE_TEST_SUITE_P(
    SoundAndKiosk, OptionsErrorTest,
    testing::Values(BadCommandLine{{"--music-volume", "101"}, "--music-volume"},
                    BadCommandLine{{"--music-volume", "-1"}, "--music-volume"},
                    BadCommandLine{{"--effects-volume", "50.5"}, "--effects-volume"},
                    BadCommandLine{{"--effects-volume", "loud"}, "--effects-volume"},
                    BadCommandLine{{"--effects-volume"}, "--effects-volume"},
                    BadCommandLine{{"--mute=yes"}, "--mute"},
                    BadCommandLine{{"--kiosk=1"}, "--kiosk"}));

}  // namespace
