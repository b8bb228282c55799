// The resource folder's table of sound durations: players take their duration from it when it
// lists the file as it is, and decode the file otherwise. The game's own table is checked
// against the decoding it stands in for.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"
#include "SoundFiles.h"
#include "platform/media/AudioSystem.h"
#include "platform/store/Folders.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

constexpr double kListedSeconds = 2.5;

class DurationTable : public mediatest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        Clock::useVirtualTime();
        AudioSystem::startHeadless();
    }
    void TearDown() override {
        Folders::setResourceFolder("");
        SoundFixture::TearDown();
    }

    // A resource folder holding a one-second sound and, unless null, the given table.
    std::string resourceFolder(const std::string& name, const nlohmann::json* table) {
        const fs::path folder = folder_ / name;
        fs::create_directories(folder);
        mediatest::writeWav((folder / "tone.wav").string(), 44100);
        if (table) std::ofstream(folder / "sound_durations.json") << table->dump();
        return folder.string();
    }

    static nlohmann::json listing(uintmax_t bytes) {
        return {{"tone.wav", {{"bytes", bytes}, {"seconds", kListedSeconds}}}};
    }
};

}  // namespace

TEST_F(DurationTable, AListedFileOfTheListedSizeTakesItsDurationFromTheTableElseItIsDecoded) {
    mediatest::writeWav(path("size_of_tone.wav"), 44100);
    const uintmax_t toneBytes = fs::file_size(path("size_of_tone.wav"));
    const nlohmann::json listed = listing(toneBytes);
    const nlohmann::json otherSize = listing(toneBytes + 1);
    const nlohmann::json otherName = {{"other.wav", {{"bytes", toneBytes}, {"seconds", 9.0}}}};
    const nlohmann::json badEntries = {{"tone.wav", {{"bytes", "many"}, {"seconds", -1}}}};
    struct Case {
        const char* folder;
        const nlohmann::json* table;
        double seconds;
    };
    const Case cases[] = {
        {"listed", &listed, kListedSeconds}, {"other_size", &otherSize, 1.0},
        {"other_name", &otherName, 1.0},     {"bad_entries", &badEntries, 1.0},
        {"no_table", nullptr, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        Folders::setResourceFolder(resourceFolder(c.folder, c.table));
        auto player = AudioPlayer::create(Folders::pathForResource("tone.wav"));
        ASSERT_TRUE(player);
        EXPECT_NEAR(player->duration(), c.seconds, 0.010);
        // What the table holds is what decoding gives, never the table's word.
        EXPECT_NEAR(*AudioSystem::decodedDuration(Folders::pathForResource("tone.wav")), 1.0,
                    0.010);
    }
    EXPECT_TRUE(logLines().empty());
}

TEST_F(DurationTable, OnlyFilesOfTheResourceFolderItselfAreLookedUpAndADamagedTableIsSaidOnce) {
    const std::string resources = resourceFolder("resources", nullptr);
    std::ofstream(resources + "/sound_durations.json")
        << listing(fs::file_size(resources + "/tone.wav")).dump();
    Folders::setResourceFolder(resources);
    // The same file reached by another path is not the resource folder's: decoded.
    auto roundabout = AudioPlayer::create(resources + "/../resources/tone.wav");
    ASSERT_TRUE(roundabout);
    EXPECT_NEAR(roundabout->duration(), 1.0, 0.010);
    EXPECT_DOUBLE_EQ(AudioPlayer::create(Folders::pathForResource("tone.wav"))->duration(),
                     kListedSeconds);

    const std::string damaged = resourceFolder("damaged", nullptr);
    std::ofstream(damaged + "/sound_durations.json") << "{\"tone.wav\": {\"bytes\": ";
    Folders::setResourceFolder(damaged);
    for (int i = 0; i < 2; ++i) {
        auto player = AudioPlayer::create(Folders::pathForResource("tone.wav"));
        ASSERT_TRUE(player);
        EXPECT_NEAR(player->duration(), 1.0, 0.010);
    }
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("sound_durations.json"), std::string::npos) << logLines()[0];
}

// The table the build wrote lists every sound of the resource folder with its size, and each
// duration is exactly what decoding the file gives: a start that reads the table sees the
// very durations a start that decodes would.
TEST(BuiltDurationTable, ListsEverySoundWithExactlyItsDecodedDuration) {
    Clock::useVirtualTime();
    AudioSystem::startHeadless();
    const fs::path folder = JIGSY_RESOURCE_DIR;
    std::ifstream in(folder / "sound_durations.json");
    ASSERT_TRUE(in) << "no table of sound durations in " << folder;
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(table.is_object());
    size_t sounds = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".mp3" && extension != ".wav") continue;
        SCOPED_TRACE(name);
        ++sounds;
        ASSERT_TRUE(table.contains(name));
        EXPECT_EQ(table[name]["bytes"].get<uintmax_t>(), fs::file_size(entry.path()));
        std::optional<double> decoded = AudioSystem::decodedDuration(entry.path().string());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(table[name]["seconds"].get<double>(), *decoded);
    }
    EXPECT_GT(sounds, 0u);
    EXPECT_EQ(table.size(), sounds);
}
