// Real-time output when no audio device can be opened: the game runs on, silently, and
// players still end after their duration.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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

// ALSA with a card that no machine has: the sound library's own complaints stay off standard
// error, where one line of the game's says that sounds are silent. (Each test runs in a
// process of its own: the output is chosen once per process.)
TEST(SilentAudio, WithoutASoundCardOnlyOneLineSaysSo) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "hw:77", 1);
    const std::string captured =
        ::testing::TempDir() + "jigsy-stderr-" + std::to_string(::getpid()) + ".txt";
    std::fflush(stderr);
    int saved = ::dup(2);
    int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    AudioSystem::startReal();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);

    std::ifstream in(captured);
    std::vector<std::string> lines;
    std::string all;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        all += line + "\n";
    }
    std::remove(captured.c_str());
    EXPECT_EQ(AudioSystem::output(), AudioSystem::Output::Silent);
    ASSERT_EQ(lines.size(), 1u) << all;
    EXPECT_EQ(lines[0].rfind("No audio output", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("sounds are silent"), std::string::npos) << lines[0];
}
