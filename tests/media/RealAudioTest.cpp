// The speaker output, run on SDL's dummy driver: it needs no sound card and plays in real
// time, so these tests wait (boundedly) for real sounds to end.
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include <SDL2/SDL_mixer.h>

#include "AudioTestSupport.h"
#include "SoundFiles.h"
#include "platform/media/AudioMix.h"
#include "platform/media/AudioSystem.h"

using namespace platform;
using mediatest::RecordingDelegate;
using mediatest::runMainLoopUntil;

namespace {

// Starts each test with the output running and two short files ready. Their lengths are in samples
// at 44100 a second: 2205 / 44100 = 0.05 s and 6615 / 44100 = 0.15 s.
class SpeakerAudio : public mediatest::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        Clock::useRealTime();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Comes after the driver is named, because SDL reads that variable when it opens its
        // audio.
        AudioSystem::startReal();
        mediatest::writeWav(path("tick.wav"), 2205);  // 0.05 s
        mediatest::writeMp3(path("pop.mp3"), 6615);   // 0.15 s
    }
};

}  // namespace

TEST_F(SpeakerAudio, SoundEndsByItselfAndIsReportedOnTheMainLoop) {
    ASSERT_EQ(AudioSystem::output(), AudioSystem::Output::Speakers);
    auto sound = AudioPlayer::create(path("pop.mp3"));
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->duration(), 0.15, 0.010);
    auto delegate = std::make_shared<RecordingDelegate>();
    sound->setDelegate(delegate);
    sound->setNumberOfLoops(1);
    sound->setVolume(0.5f);
    ASSERT_TRUE(sound->play());
    EXPECT_TRUE(sound->isPlaying());
    // Changed while sounding: this is the one change that must appear as a sound.volume event. The
    // 0.5 set before play() must not add another.
    sound->setVolume(0.7f);

    // The main loop has to be run here, since the end is delivered on it.
    ASSERT_TRUE(runMainLoopUntil([&] { return !delegate->calls().empty(); }));
    EXPECT_FALSE(sound->isPlaying());
    auto call = delegate->calls()[0];
    EXPECT_TRUE(call.onMainLoop);
    EXPECT_TRUE(call.successfully);
    EXPECT_EQ(call.player, sound->playerId());

    auto plays = events("sound.play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(stringField(plays[0], "file"), "pop.mp3");
    EXPECT_EQ(intField(plays[0], "loops"), 1);
    EXPECT_EQ(stringField(plays[0], "thread"), "main");
    ASSERT_EQ(events("sound.volume").size(), 1u);
    EXPECT_NEAR(doubleField(events("sound.volume")[0], "volume"), 0.7, 1e-6);
    ASSERT_EQ(events("sound.finish").size(), 1u);
    EXPECT_EQ(intField(events("sound.finish")[0], "player"), sound->playerId());
}

TEST_F(SpeakerAudio, StoppedAndDestroyedPlayersReportNoEndAndAStoppedOneResumes) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto stopped = AudioPlayer::create(path("tick.wav"));
    auto destroyed = AudioPlayer::create(path("tick.wav"));
    auto marker = AudioPlayer::create(path("pop.mp3"));
    // Goes through addresses so that no extra reference is taken: destroyed.reset() below must
    // drop the last one.
    for (auto* p : {&stopped, &destroyed, &marker}) {
        ASSERT_TRUE(*p);
        (*p)->setDelegate(delegate);
        ASSERT_TRUE((*p)->play());
    }
    // The marker lasts 0.15 s against 0.05 s for the others, so its end is the moment by which
    // theirs would have been reported.
    int64_t markerId = marker->playerId();
    stopped->stop();
    destroyed.reset();

    // The shorter sounds would have ended, and been reported, before the longer marker.
    ASSERT_TRUE(runMainLoopUntil([&] { return !delegate->calls().empty(); }));
    ASSERT_EQ(delegate->calls().size(), 1u);
    EXPECT_EQ(delegate->calls()[0].player, markerId);
    // Two stops: the explicit one, and one from destroying a player that was still sounding.
    EXPECT_EQ(events("sound.stop").size(), 2u);

    // The earlier stop must not silence the delegate for good: this run ends by itself and brings
    // the second call.
    ASSERT_TRUE(stopped->play());
    ASSERT_TRUE(runMainLoopUntil([&] { return delegate->calls().size() == 2; }));
    EXPECT_EQ(delegate->calls()[1].player, stopped->playerId());
}

TEST_F(SpeakerAudio, ManySoundsOverlapEachOnItsOwnChannel) {
    auto delegate = std::make_shared<RecordingDelegate>();
    // Keeps the players alive until their ends arrive, since a destroyed player reports none.
    // Forty is well above the 8 channels SDL_mixer starts with, so more have to be allocated.
    std::vector<std::shared_ptr<AudioPlayer>> players;
    for (int i = 0; i < 40; ++i) {
        players.push_back(AudioPlayer::create(path("tick.wav")));
        ASSERT_TRUE(players.back());
        players.back()->setDelegate(delegate);
        ASSERT_TRUE(players.back()->play());
    }
    for (const auto& p : players)
        EXPECT_TRUE(p->isPlaying());
    ASSERT_TRUE(runMainLoopUntil([&] { return delegate->calls().size() == players.size(); }));
    // Distinct ids are counted, as the number of calls alone would also be right if one player
    // reported twice and another never.
    std::set<int64_t> ended;
    for (const auto& call : delegate->calls())
        ended.insert(call.player);
    EXPECT_EQ(ended.size(), players.size());
}

namespace {

// The volumes of the channels that are sounding, in SDL_mixer's steps (0 to 128), sorted.
std::multiset<int> soundingChannelVolumes() {
    // A multiset keeps equal volumes apart, as in {0, 0}, and spares the test from knowing which
    // channel a player got.
    std::multiset<int> volumes;
    // Passing -1 only asks: the number of channels here, and a channel's volume below, stay as
    // they are.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel)) volumes.insert(Mix_Volume(channel, -1));
    return volumes;
}

}  // namespace

TEST_F(SpeakerAudio, SoundingChannelsFollowTheMixAtOnce) {
    // The first level applies to music and the second to the effect: 0.5 * 128 = 64 and 0.25 * 128
    // = 32.
    AudioMix::setLevels({0.5f, 0.25f, false});
    auto music = AudioPlayer::create(path("pop.mp3"));
    auto effect = AudioPlayer::create(path("tick.wav"));
    ASSERT_TRUE(music && effect);
    music->setKind(SoundKind::Music);
    for (auto* p : {&music, &effect}) {
        (*p)->setNumberOfLoops(-1);
        ASSERT_TRUE((*p)->play());
    }
    EXPECT_EQ(soundingChannelVolumes(), (std::multiset<int>{32, 64}));
    AudioMix::setLevels({0.5f, 0.25f, true});
    // Both channels are still listed, at volume 0: muting leaves the sounds running.
    EXPECT_EQ(soundingChannelVolumes(), (std::multiset<int>{0, 0}));
    AudioMix::setLevels({1.0f, 0.75f, false});
    EXPECT_EQ(soundingChannelVolumes(), (std::multiset<int>{96, 128}));
    effect->setVolume(0.5f);  // the player's own volume still counts
    // Levels multiply with the player's own volume: 0.75 * 0.5 * 128 = 48, while the music stays
    // at 128.
    EXPECT_EQ(soundingChannelVolumes(), (std::multiset<int>{48, 128}));
    music->stop();
    effect->stop();
    // The levels are static and would otherwise outlast this test.
    AudioMix::setLevels({});
}
