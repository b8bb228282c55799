// The real output started in the background, as the game's window does: the call returns at
// once, and players made and started while the device opens (or is found missing) still play
// and end as they would have. Each test runs in a process of its own: the output is chosen
// once per process.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "SoundFiles.h"
#include "platform/media/AudioSystem.h"
#include "platform/store/Folders.h"

using namespace platform;
using mediatest::RecordingDelegate;
using mediatest::runMainLoopUntil;

namespace {

class BackgroundStart : public mediatest::SoundFixture {
protected:
    // The sound is one of the resource folder's, listed in its table of durations as the
    // game's are: making its player needs nothing from the device.
    void SetUp() override {
        SoundFixture::SetUp();
        Clock::useRealTime();
        mediatest::writeMp3(path("pop.mp3"), 6615);  // 0.15 s
        const auto bytes = std::filesystem::file_size(path("pop.mp3"));
        std::ofstream(path("sound_durations.json"))
            << "{\"pop.mp3\": {\"bytes\": " << bytes << ", \"seconds\": 0.15}}";
        Folders::setResourceFolder(folder_.string());
    }
    void TearDown() override {
        Folders::setResourceFolder("");
        SoundFixture::TearDown();
    }

    // Starts in the background and, at once, makes and plays a player that reports its end.
    void startAndPlayAtOnce() {
        AudioSystem::startRealInBackground();
        sound_ = AudioPlayer::create(Folders::pathForResource("pop.mp3"));
        ASSERT_TRUE(sound_);
        sound_->setDelegate(delegate_);
        startedAt_ = Clock::now();
        ASSERT_TRUE(sound_->play());
    }

    std::shared_ptr<AudioPlayer> sound_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    double startedAt_ = 0;
};

}  // namespace

TEST_F(BackgroundStart, APlayerStartedWhileTheDeviceOpensPlaysThroughItAndEnds) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    startAndPlayAtOnce();
    EXPECT_TRUE(sound_->isPlaying());
    ASSERT_TRUE(runMainLoopUntil([&] { return !delegate_->calls().empty(); }));
    EXPECT_EQ(AudioSystem::output(), AudioSystem::Output::Speakers);
    EXPECT_TRUE(delegate_->calls()[0].onMainLoop);
    // It played, on the device, for its length: not ended at once.
    EXPECT_GE(delegate_->calls()[0].time - startedAt_, 0.1);
    ASSERT_EQ(events("sound.play").size(), 1u);
    ASSERT_EQ(events("sound.finish").size(), 1u);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(BackgroundStart, WithoutADeviceThePlayerKeepsTimeAndOneLineSaysSo) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    startAndPlayAtOnce();
    ASSERT_TRUE(runMainLoopUntil([&] { return !delegate_->calls().empty(); }));
    EXPECT_EQ(AudioSystem::output(), AudioSystem::Output::Silent);
    EXPECT_NEAR(delegate_->calls()[0].time - startedAt_, 0.15, 0.1);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0].rfind("No audio output", 0), 0u) << logLines()[0];
}
