/*
 * Gathers what audio code reports during a test, so that the test can check it afterwards. The
 * delegate stores the ends of playback it is told of, while the fixture stores log lines and sound
 * events through observers that live from SetUp to TearDown. Both guard their lists with a mutex
 * and hand out copies, so a test can read while callbacks still arrive. A test typically starts a
 * sound, turns the main loop with runMainLoopUntil until a condition holds, then inspects the
 * copies.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"
#include "platform/media/AudioPlayer.h"

namespace mediatest {

// Records each end it is told of: which player, the clock time and the thread.
class RecordingDelegate : public platform::AudioPlayerDelegate {
public:
    struct Call {
        int64_t player;
        bool successfully;
        double time;
        bool onMainLoop;
    };

    void audioPlayerDidFinishPlaying(const std::shared_ptr<platform::AudioPlayer>& player,
                                     bool successfully) override {
        std::lock_guard lock(mutex_);
        // The clock and the loop are read here, inside the callback, because only the calling
        // thread can tell whether its own loop is the main one.
        calls_.push_back({player->playerId(), successfully, platform::Clock::now(),
                          platform::RunLoop::current().isMain()});
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// A folder for sound files and the sound events of one test.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("jigsy-audio-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        platform::Log::setEchoToStderr(false);
        logObserver_ =
            platform::Log::addObserver([this](const std::string& line) { record(line); });
        eventObserver_ = platform::EventLog::addObserver([this](const platform::Event& e) {
            // A search from position 0 matches only at the start: "sound.x" gives 0 and is kept,
            // "url.open" gives npos and is dropped.
            if (e.type.rfind("sound.", 0) != 0) return;
            std::lock_guard lock(mutex_);
            events_.push_back(e);
        });
    }
    void TearDown() override {
        // Both observers capture this, so they have to go before the fixture is destroyed.
        platform::Log::removeObserver(logObserver_);
        platform::EventLog::removeObserver(eventObserver_);
        platform::Log::setEchoToStderr(true);
        std::filesystem::remove_all(folder_);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::vector<platform::Event> events(const std::string& type) const {
        std::lock_guard lock(mutex_);
        std::vector<platform::Event> matching;
        for (const auto& e : events_)
            if (e.type == type) matching.push_back(e);
        return matching;
    }
    void clearEvents() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    std::vector<std::string> logLines() const {
        std::lock_guard lock(mutex_);
        return logLines_;
    }

    // The event must carry the field, since the result is dereferenced unchecked; a field of
    // another type makes std::get throw.
    static int64_t intField(const platform::Event& e, const char* name) {
        return std::get<int64_t>(*e.field(name));
    }
    static double doubleField(const platform::Event& e, const char* name) {
        return std::get<double>(*e.field(name));
    }
    static std::string stringField(const platform::Event& e, const char* name) {
        return std::get<std::string>(*e.field(name));
    }

    std::filesystem::path folder_;

private:
    void record(const std::string& line) {
        std::lock_guard lock(mutex_);
        logLines_.push_back(line);
    }

    // Guards both lists below. It is not recursive, so a method holding it must not call another
    // that locks it.
    mutable std::mutex mutex_;
    std::vector<platform::Event> events_;
    std::vector<std::string> logLines_;
    int logObserver_ = 0;
    int eventObserver_ = 0;
};

// Runs the main loop in real time until `done` or until the time-out passes; true if done.
inline bool runMainLoopUntil(const std::function<bool()>& done, double timeout = 10.0) {
    double deadline = platform::Clock::now() + timeout;
    // The condition is tested before each slice of 5 ms, so one that already holds returns without
    // running the loop.
    while (!done() && platform::Clock::now() < deadline)
        platform::RunLoop::main().runUntil(platform::Clock::now() + 0.005);
    // Asked once more, so that a condition met during the last slice still counts as done.
    return done();
}

}  // namespace mediatest
