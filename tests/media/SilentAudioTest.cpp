// Real-time output when no audio device can be opened: the game runs on, silently, and
// players still end after their duration.
#include <cstdio>
#include <cstdlib>

#include "AudioTestSupport.h"
#include "SoundFiles.h"
#include "platform/media/AudioSystem.h"

using namespace platform;
using mediatest::RecordingDelegate;

TEST(SilentAudio, WithoutADevicePlayersStillEndAfterTheirDuration) {
    Clock::useRealTime();
    std::vector<std::string> lines;
    Log::setEchoToStderr(false);
    int observer = Log::addObserver([&](const std::string& line) { lines.push_back(line); });
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioSystem::startReal();
    Log::removeObserver(observer);
    Log::setEchoToStderr(true);

    ASSERT_EQ(AudioSystem::output(), AudioSystem::Output::Silent);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("No audio output", 0), 0u);

    std::string file = ::testing::TempDir() + "jigsy-silent-" + std::to_string(::getpid()) + ".wav";
    mediatest::writeWav(file, 2205);  // 0.05 s
    auto sound = AudioPlayer::create(file);
    std::remove(file.c_str());
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->duration(), 0.05, 0.010);
    auto delegate = std::make_shared<RecordingDelegate>();
    sound->setDelegate(delegate);
    ASSERT_TRUE(sound->play());

    double deadline = Clock::now() + 10.0;
    while (delegate->calls().empty() && Clock::now() < deadline)
        RunLoop::main().runUntil(Clock::now() + 0.005);
    ASSERT_EQ(delegate->calls().size(), 1u);
    EXPECT_TRUE(delegate->calls()[0].onMainLoop);
    EXPECT_FALSE(sound->isPlaying());
}
