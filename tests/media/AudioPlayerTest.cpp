/*
 * Tests audio players with no sound device, on a virtual clock that moves only when a test moves
 * it. The fixture starts the audio system headless and writes a one-second sound; a test creates a
 * player, sets its delegate and loops, plays it and runs the main loop to a chosen moment. Ends
 * therefore fall at exact times and can be compared with computed ones. Results are read from two
 * sides, the calls the delegate recorded and the sound events the base fixture collected, and the
 * two have to agree.
 */
#include <fstream>
#include <future>
#include <thread>

#include "AudioTestSupport.h"
#include "SoundFiles.h"
#include "platform/media/AudioSystem.h"

using namespace platform;
using mediatest::RecordingDelegate;

namespace {

constexpr double kSecond = 1.0;

class HeadlessAudio : public mediatest::SoundFixture {
protected:
    // The base set-up goes first because it creates the folder that path() points into, and its
    // observers must be in place before any sound plays. The 44100 samples make a sound of exactly
    // one second, on which the end times in the tests rest.
    void SetUp() override {
        SoundFixture::SetUp();
        Clock::useVirtualTime();
        AudioSystem::startHeadless();
        mediatest::writeWav(path("one_second.wav"), 44100);
    }

    std::shared_ptr<AudioPlayer> player(const std::string& name = "one_second.wav") {
        auto made = AudioPlayer::create(path(name));
        EXPECT_TRUE(made);
        return made;
    }
};

}  // namespace

TEST_F(HeadlessAudio, DecodedDurationsOfWavAndMp3AreExact) {
    EXPECT_EQ(AudioSystem::output(), AudioSystem::Output::Headless);
    struct Case {
        const char* name;
        bool mp3;
        uint32_t samples;
        uint32_t rate;
    };
    // The expected length is samples divided by rate: 11025 / 44100 = 0.25 seconds, and 33075 /
    // 22050 = 1.5 seconds for the low-rate file. The odd counts give lengths that are not whole
    // MP3 frames.
    const Case cases[] = {
        {"short.wav", false, 11025, 44100},    {"odd.wav", false, 100003, 44100},
        {"low_rate.wav", false, 33075, 22050}, {"short.mp3", true, 11025, 44100},
        {"odd.mp3", true, 141870, 44100},      {"long.mp3", true, 44100 * 12 + 17, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mp3)
            mediatest::writeMp3(path(c.name), c.samples);
        else
            mediatest::writeWav(path(c.name), c.samples, c.rate);
        auto made = AudioPlayer::create(path(c.name));
        ASSERT_TRUE(made);
        // An MP3 frame of 1152 samples lasts about 26 ms at 44100 Hz, so a tolerance of 10 ms
        // would not let one extra frame of padding pass.
        EXPECT_NEAR(made->duration(), static_cast<double>(c.samples) / c.rate, 0.010);
        EXPECT_EQ(made->fileName(), c.name);
    }
}

TEST_F(HeadlessAudio, MissingOrUndecodableFilesGiveNoPlayer) {
    EXPECT_FALSE(AudioPlayer::create(path("absent.mp3")));
    // A missing file must leave the log empty. This is checked before the undecodable files are
    // tried, as nothing is claimed about what those log.
    EXPECT_TRUE(logLines().empty());
    // The unnamed stream is closed at the end of the statement, so the text is on disk before
    // create() opens the file.
    std::ofstream(path("noise.mp3")) << "this is not a sound";
    EXPECT_FALSE(AudioPlayer::create(path("noise.mp3")));
    std::ofstream(path("empty.wav"));
    EXPECT_FALSE(AudioPlayer::create(path("empty.wav")));
}

TEST_F(HeadlessAudio, PlayerEndsOnTheVirtualClockAfterItsDurationTimesLoops) {
    for (int loops : {0, 2}) {
        SCOPED_TRACE(loops);
        clearEvents();
        // This sets the clock back for the second pass; the first one left it at 2.5, past the 0.5
        // that follows. The events are cleared too, so that the counts below cover one pass.
        Clock::useVirtualTime();
        Clock::advanceTo(0.5);
        auto sound = player();
        auto delegate = std::make_shared<RecordingDelegate>();
        sound->setDelegate(delegate);
        sound->setNumberOfLoops(loops);
        sound->setVolume(0.4f);
        ASSERT_TRUE(sound->play());
        // The loop number counts repeats after the first playing. Started at 0.5, the sound ends
        // at 1.5 with 0 loops and at 3.5 with 2.
        double end = 0.5 + kSecond * (loops + 1);

        RunLoop::main().runUntil(end - 0.001);
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_TRUE(delegate->calls().empty());
        // The current time is the position within the present repeat, not the total played: with 2
        // loops it is 0.999 at clock time 3.499.
        EXPECT_NEAR(sound->currentTime(), 1.0 - 0.001, 1e-9);

        RunLoop::main().runUntil(end);
        EXPECT_FALSE(sound->isPlaying());
        ASSERT_EQ(delegate->calls().size(), 1u);
        auto call = delegate->calls()[0];
        EXPECT_EQ(call.player, sound->playerId());
        EXPECT_TRUE(call.successfully);
        EXPECT_DOUBLE_EQ(call.time, end);
        EXPECT_TRUE(call.onMainLoop);

        auto plays = events("sound.play");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(stringField(plays[0], "file"), "one_second.wav");
        EXPECT_NEAR(doubleField(plays[0], "volume"), 0.4, 1e-6);
        EXPECT_EQ(intField(plays[0], "loops"), loops);
        EXPECT_EQ(intField(plays[0], "player"), sound->playerId());
        EXPECT_EQ(stringField(plays[0], "thread"), "main");
        auto finishes = events("sound.finish");
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_EQ(intField(finishes[0], "player"), sound->playerId());
        EXPECT_DOUBLE_EQ(finishes[0].t, end);
        // A sound that runs out logs a finish and no stop; the two events exclude each other for
        // one end.
        EXPECT_TRUE(events("sound.stop").empty());

        // Played again, it starts from the beginning.
        ASSERT_TRUE(sound->play());
        RunLoop::main().runUntil(end + kSecond * (loops + 1));
        EXPECT_EQ(delegate->calls().size(), 2u);
    }
}

TEST_F(HeadlessAudio, StoppedPlayerReportsNoEndAndResumesWhereItStopped) {
    auto sound = player();
    auto delegate = std::make_shared<RecordingDelegate>();
    sound->setDelegate(delegate);
    sound->play();
    RunLoop::main().runUntil(0.3);
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_NEAR(sound->currentTime(), 0.3, 1e-9);
    // This runs far past 1.0, where the sound would have ended, to show that stopping cancelled
    // the pending end.
    RunLoop::main().runUntil(10.0);
    EXPECT_TRUE(delegate->calls().empty());
    EXPECT_TRUE(events("sound.finish").empty());
    auto stops = events("sound.stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(intField(stops[0], "player"), sound->playerId());
    EXPECT_DOUBLE_EQ(stops[0].t, 0.3);

    sound->play();
    // 0.3 seconds were played before the stop, so 0.7 remain and the end falls at 10.7. Had it
    // started over, the end would come at 11.0.
    RunLoop::main().runUntil(10.0 + 0.7);
    ASSERT_EQ(delegate->calls().size(), 1u);
    EXPECT_DOUBLE_EQ(delegate->calls()[0].time, 10.7);
    // Stopping a player that is not playing changes nothing.
    sound->stop();
    EXPECT_EQ(events("sound.stop").size(), 1u);
}

TEST_F(HeadlessAudio, EndlessLoopPlaysUntilStopped) {
    auto sound = player();
    auto delegate = std::make_shared<RecordingDelegate>();
    sound->setDelegate(delegate);
    // A negative loop number repeats without end. At 500.25 the sound has played 500 times in full
    // and is 0.25 seconds into the next.
    sound->setNumberOfLoops(-1);
    sound->play();
    RunLoop::main().runUntil(500.25);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_NEAR(sound->currentTime(), 0.25, 1e-6);
    EXPECT_TRUE(delegate->calls().empty());
    sound->stop();
    EXPECT_EQ(events("sound.stop").size(), 1u);
}

TEST_F(HeadlessAudio, OverlappingPlayersEndOnTheirOwnAndReportVolumeChanges) {
    auto first = player();
    auto second = player();
    auto delegate = std::make_shared<RecordingDelegate>();
    first->setDelegate(delegate);
    second->setDelegate(delegate);
    second->setVolume(1.7f);  // clamped
    EXPECT_EQ(second->volume(), 1.0f);
    first->play();
    RunLoop::main().runUntil(0.2);
    second->play();
    second->setVolume(0.25f);
    second->setVolume(0.25f);  // unchanged: no event
    RunLoop::main().runUntil(1.1);
    first->setVolume(0.5f);  // no longer playing: no event

    // The second player started at 0.2 and so ends at 1.2, after the first at 1.0. The shared
    // delegate receives the two ends in that order.
    RunLoop::main().runUntil(1.2);
    auto calls = delegate->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].player, first->playerId());
    EXPECT_DOUBLE_EQ(calls[0].time, 1.0);
    EXPECT_EQ(calls[1].player, second->playerId());
    EXPECT_DOUBLE_EQ(calls[1].time, 1.2);
    EXPECT_NE(first->playerId(), second->playerId());

    // Of the four volume changes only one is logged: the change to 0.25 while the second player
    // was playing. The one to 1.7 came before it played.
    auto volumes = events("sound.volume");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(intField(volumes[0], "player"), second->playerId());
    EXPECT_DOUBLE_EQ(doubleField(volumes[0], "volume"), 0.25);
    // The play event carries the volume at the moment of play(), here 1.0 after the clamping; the
    // change to 0.25 came later.
    EXPECT_DOUBLE_EQ(doubleField(events("sound.play")[1], "volume"), 1.0);
}

TEST_F(HeadlessAudio, DestroyedWhilePlayingStopsAndGoneDelegatesAreNotCalled) {
    auto sound = player();
    sound->play();
    // The id is taken now because the player is gone by the time its stop event is looked up.
    int64_t id = sound->playerId();
    sound.reset();
    RunLoop::main().runUntil(5.0);
    auto stops = events("sound.stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(intField(stops[0], "player"), id);
    EXPECT_TRUE(events("sound.finish").empty());

    auto kept = player();
    auto delegate = std::make_shared<RecordingDelegate>();
    kept->setDelegate(delegate);
    kept->play();
    // The delegate's last reference in the test goes while the sound is playing. The sound,
    // started at 5.0, must still end at 6.0 and log its finish with nobody to tell.
    delegate.reset();
    RunLoop::main().runUntil(7.0);
    EXPECT_FALSE(kept->isPlaying());
    EXPECT_EQ(events("sound.finish").size(), 1u);
}

TEST_F(HeadlessAudio, PlayerStartedOnAnAudioThreadEndsOnTheMainLoop) {
    std::promise<RunLoop*> loopReady;
    std::thread audio([&] {
        setCurrentThreadName("audio");
        // The loop is handed over before run(), which does not return until the loop is stopped.
        // The main thread waits for it and so cannot post too early.
        loopReady.set_value(&RunLoop::current());
        RunLoop::current().run();
    });
    RunLoop* audioLoop = loopReady.get_future().get();

    auto delegate = std::make_shared<RecordingDelegate>();
    std::promise<std::shared_ptr<AudioPlayer>> made;
    audioLoop->post([&] {
        auto sound = AudioPlayer::create(path("one_second.wav"));
        sound->setDelegate(delegate);
        sound->play();
        made.set_value(sound);
    });
    // Waiting here makes sure that play() has been called before the main loop moves the clock;
    // otherwise the sound could start later than 0 and miss its end at 1.0. It also keeps the
    // locals the posted task refers to alive until it has used them.
    std::shared_ptr<AudioPlayer> sound = made.get_future().get();

    RunLoop::main().runUntil(1.0);
    // The stop is posted so that it runs on the audio thread, inside the loop it ends. The thread
    // must then be joined, since destroying a joinable std::thread ends the program.
    audioLoop->post([audioLoop] { audioLoop->stop(); });
    audio.join();

    auto plays = events("sound.play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(stringField(plays[0], "thread"), "audio");
    ASSERT_EQ(delegate->calls().size(), 1u);
    EXPECT_TRUE(delegate->calls()[0].onMainLoop);
    EXPECT_DOUBLE_EQ(delegate->calls()[0].time, 1.0);
    EXPECT_EQ(events("sound.finish").size(), 1u);
}

TEST_F(HeadlessAudio, PlayersSoundAtTheirVolumeTimesTheirKindsLevel) {
    AudioMix::setLevels({0.4f, 0.8f, false});
    auto effect = player();
    auto music = player();
    music->setKind(SoundKind::Music);
    EXPECT_EQ(effect->kind(), SoundKind::Effect);  // the default
    effect->setVolume(0.5f);
    // Output volume is the player's own volume times the level of its kind: 1.0 * 0.4 for the
    // music and 0.5 * 0.8 for the effect, both 0.4.
    EXPECT_FLOAT_EQ(music->outputVolume(), 0.4f);
    EXPECT_FLOAT_EQ(effect->outputVolume(), 0.4f);
    ASSERT_TRUE(music->play());

    // Muting silences both kinds and brings them back at their levels; the players' own
    // volumes, and what the log says of them, stay as the game set them.
    clearEvents();
    AudioMix::setLevels({0.4f, 0.8f, true});
    EXPECT_EQ(music->outputVolume(), 0.0f);
    EXPECT_EQ(effect->outputVolume(), 0.0f);
    EXPECT_EQ(music->volume(), 1.0f);
    AudioMix::setLevels({0.25f, 0.8f, false});
    EXPECT_FLOAT_EQ(music->outputVolume(), 0.25f);
    EXPECT_TRUE(events("sound.volume").empty());

    const auto mixes = events("sound.mix");
    ASSERT_EQ(mixes.size(), 2u);
    // While muted, the event reports the level in effect, 0, and not the 0.4 that was set.
    EXPECT_EQ(std::get<double>(*mixes[0].field("music")), 0.0);
    EXPECT_EQ(std::get<bool>(*mixes[0].field("muted")), true);
    EXPECT_EQ(std::get<double>(*mixes[1].field("music")), 0.25);
    EXPECT_EQ(std::get<double>(*mixes[1].field("effects")), 0.8);
    EXPECT_EQ(std::get<bool>(*mixes[1].field("muted")), false);

    // The same levels again change nothing and say nothing, unless announced.
    AudioMix::setLevels({0.25f, 0.8f, false});
    EXPECT_EQ(events("sound.mix").size(), 2u);
    AudioMix::setLevels({0.25f, 0.8f, false}, true);
    EXPECT_EQ(events("sound.mix").size(), 3u);
    // Levels out of range are held to it.
    AudioMix::setLevels({2.0f, -1.0f, false});
    EXPECT_EQ(AudioMix::levels(), (AudioMix::Levels{1.0f, 0.0f, false}));
    // The levels belong to the whole process and not to a player, so the defaults are put back for
    // the tests that follow.
    AudioMix::setLevels({});
}
