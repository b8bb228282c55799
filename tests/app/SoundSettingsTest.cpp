/*
 * Checks how volume and mute settings travel between the command line, a settings file and the
 * audio mix. Each test opens a store on its own file, applies options through SoundSettings and
 * compares the resulting mix levels. An observer collects the mix and write events, so tests can
 * also tell how often something was set or saved. The levels belong to the whole process, which is
 * why they are put back after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/SoundSettings.h"
#include "platform/core/EventLog.h"
#include "platform/media/AudioMix.h"
#include "platform/store/UserDefaults.h"

namespace {

using app::SoundSettings;
using platform::AudioMix;

// A settings store in a file of its own, and the sound.mix and defaults.write events.
class SoundSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(file_);
        observer_ = platform::EventLog::addObserver([this](const platform::Event& e) {
            if (e.type == "sound.mix" || e.type == "defaults.write") events.push_back(e);
        });
    }
    void TearDown() override {
        // The observer's callback holds a pointer to this fixture, so it must be gone before the
        // fixture is. Removing it first also keeps the level reset below out of the events.
        platform::EventLog::removeObserver(observer_);
        std::filesystem::remove(file_);
        AudioMix::setLevels({});
    }

    // An empty value stands for an option not given, which leaves the stored setting as it is.
    static app::Options options(std::optional<int> music, std::optional<int> effects,
                                std::optional<bool> muted) {
        app::Options o;
        o.musicVolume = music;
        o.effectsVolume = effects;
        o.muted = muted;
        return o;
    }
    std::vector<platform::Event> eventsOf(const std::string& type) const {
        std::vector<platform::Event> found;
        for (const auto& e : events)
            if (e.type == type) found.push_back(e);
        return found;
    }
    static double number(const platform::Event& e, const char* name) {
        return std::get<double>(*e.field(name));
    }

    // The process id and the test name keep tests that run at the same time from sharing a file.
    const std::string file_ = testing::TempDir() + "jigsy-sound-" + std::to_string(::getpid()) +
                              "-" + testing::UnitTest::GetInstance()->current_test_info()->name() +
                              ".json";
    std::vector<platform::Event> events;
    int observer_ = 0;
};

TEST_F(SoundSettingsTest, AFreshStorePlaysEverythingAtFullVolumeAndWritesNothing) {
    // Starts from other levels, so the full volume found later must come from apply. Clearing the
    // events then leaves only those that apply causes.
    AudioMix::setLevels({0.1f, 0.1f, true});
    events.clear();
    platform::UserDefaults store(file_);
    SoundSettings(store).apply({});
    EXPECT_EQ(AudioMix::levels(), (AudioMix::Levels{1, 1, false}));
    ASSERT_EQ(eventsOf("sound.mix").size(), 1u);
    EXPECT_EQ(number(eventsOf("sound.mix")[0], "music"), 1.0);
    EXPECT_EQ(number(eventsOf("sound.mix")[0], "effects"), 1.0);
    EXPECT_TRUE(eventsOf("defaults.write").empty());
    // Defaults are applied but not saved, so the file is not even created.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(SoundSettingsTest, CommandLineLevelsAndMutingAreRememberedAndMToggles) {
    {
        platform::UserDefaults store(file_);
        SoundSettings(store).apply(options(30, 80, true));
        EXPECT_EQ(AudioMix::levels(), (AudioMix::Levels{0.3f, 0.8f, true}));
        ASSERT_EQ(eventsOf("sound.mix").size(), 1u);
        // The event tells what is heard, so it says 0 while muted. The levels themselves keep 0.3
        // and 0.8 for when the sound comes back.
        EXPECT_EQ(number(eventsOf("sound.mix")[0], "music"), 0.0) << "muted: nothing sounds";
        // One write for each option given: music, effects and muting.
        EXPECT_EQ(eventsOf("defaults.write").size(), 3u);
    }
    // The next run, without options, starts where this one left off.
    AudioMix::setLevels({});
    {
        platform::UserDefaults store(file_);
        SoundSettings sound(store);
        sound.apply({});
        EXPECT_EQ(AudioMix::levels(), (AudioMix::Levels{0.3f, 0.8f, true}));
        events.clear();
        sound.toggleMute();
        EXPECT_EQ(AudioMix::levels(), (AudioMix::Levels{0.3f, 0.8f, false}));
        ASSERT_EQ(eventsOf("sound.mix").size(), 1u);
        // This compares doubles exactly. The float 0.3f simply widened would be about 0.300000012
        // and fail, so the event has to carry 0.3 itself.
        EXPECT_EQ(number(eventsOf("sound.mix")[0], "music"), 0.3);
        EXPECT_EQ(number(eventsOf("sound.mix")[0], "effects"), 0.8);
    }
    // A new store reads the file again, which shows that toggling the mute was saved and not just
    // applied.
    platform::UserDefaults reread(file_);
    EXPECT_EQ(reread.integerForKey(SoundSettings::kMusicVolumeKey), 30);
    EXPECT_EQ(reread.integerForKey(SoundSettings::kEffectsVolumeKey), 80);
    EXPECT_FALSE(reread.boolForKey(SoundSettings::kMutedKey));
    // Tells a stored false from a key that was never written.
    EXPECT_TRUE(reread.hasKey(SoundSettings::kMutedKey));

    // One option changes only its own level.
    SoundSettings(reread).apply(options({}, 5, {}));
    // Only effects changes, with 5 percent giving 0.05. Music at 30 percent and the unmuted state
    // come from the store.
    EXPECT_EQ(AudioMix::levels(), (AudioMix::Levels{0.3f, 0.05f, false}));
}

TEST_F(SoundSettingsTest, HandEditedLevelsOutsideTheirRangeAreHeldToIt) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the store opens it.
    std::ofstream(file_) << R"({"musicVolume": 250, "effectsVolume": -3, "soundMuted": false})";
    platform::UserDefaults store(file_);
    SoundSettings(store).apply({});
    // 250 percent is held to 1 and -3 to 0.
    EXPECT_EQ(AudioMix::levels(), (AudioMix::Levels{1, 0, false}));
}

}  // namespace
