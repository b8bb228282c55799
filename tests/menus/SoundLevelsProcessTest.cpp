// The listener's music and effects volumes and muting through the jigsy binary: what the
// event log says they are, and what the settings store remembers between runs.
#include <gtest/gtest.h>

#include "MenuRun.h"

namespace {

using namespace menus_test;
using namespace test_support;
using nlohmann::json;

// Past the splash's first jingle, with the intro music playing.
const std::string kScript = "wait 2.5\n";

json mixOf(const GameRun& run) {
    const auto mixes = eventsOfType(run.events, "sound.mix");
    EXPECT_EQ(mixes.size(), 1u);
    if (mixes.empty()) return {};
    return {{"music", mixes[0]["music"]},
            {"effects", mixes[0]["effects"]},
            {"muted", mixes[0]["muted"]}};
}

// Each player's file and own volume, in order: what the game asked for.
std::vector<std::pair<std::string, double>> plays(const GameRun& run) {
    std::vector<std::pair<std::string, double>> out;
    for (const json& e : eventsOfType(run.events, "sound.play"))
        out.push_back({e["file"].get<std::string>(), e["volume"].get<double>()});
    return out;
}

TEST(SoundLevelsProcess, LevelsAndMutingShowOnTheEventLogAndAreRemembered) {
    ScratchFolder plainFolder;
    GameRun plain = runGame(plainFolder, kIpad, kScript);
    ASSERT_EQ(plain.process.exitStatus, 0) << plain.process.err;
    EXPECT_EQ(mixOf(plain), (json{{"music", 1.0}, {"effects", 1.0}, {"muted", false}}));
    ASSERT_FALSE(plays(plain).empty());

    ScratchFolder folder;
    GameRun muted =
        runGame(folder, kIpad, kScript, {"--music-volume", "40", "--effects-volume=70", "--mute"});
    ASSERT_EQ(muted.process.exitStatus, 0) << muted.process.err;
    EXPECT_EQ(mixOf(muted), (json{{"music", 0.0}, {"effects", 0.0}, {"muted", true}}));
    // The game's own volumes are untouched: the same sounds at the same volumes.
    EXPECT_EQ(plays(muted), plays(plain));
    const json stored = readJsonFile(folder.file("home/defaults.json"));
    EXPECT_EQ(stored["musicVolume"], 40);
    EXPECT_EQ(stored["effectsVolume"], 70);
    EXPECT_EQ(stored["soundMuted"], true);

    // The next run remembers; unmuting brings back the levels chosen before.
    GameRun again = runGame(folder, kIpad, kScript);
    EXPECT_EQ(mixOf(again), (json{{"music", 0.0}, {"effects", 0.0}, {"muted", true}}));
    GameRun unmuted = runGame(folder, kIpad, kScript, {"--unmute"});
    EXPECT_EQ(mixOf(unmuted), (json{{"music", 0.4}, {"effects", 0.7}, {"muted", false}}));
    EXPECT_EQ(readJsonFile(folder.file("home/defaults.json"))["soundMuted"], false);
}

}  // namespace
