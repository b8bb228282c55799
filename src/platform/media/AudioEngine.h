#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/media/AudioSystem.h"

namespace platform {

// State shared by all players: the chosen output, the SDL_mixer set-up and the decoded
// durations. Thread-safe.
class AudioEngine {
public:
    static AudioEngine& instance();

    void start(bool real);
    // The output in use; starts headless if nothing was chosen yet.
    AudioSystem::Output output();

    // Seconds of one pass through the file, decoded once per path. Null when the file is
    // missing (nothing logged) or cannot be decoded (logged).
    std::optional<double> durationOf(const std::string& path);

    // Runs `job` on the one thread that calls SDL_mixer's decoders, and waits for it. SDL
    // keeps per-thread error state that it frees only for threads it made itself, so the
    // game's own threads (the audio thread) must not call into SDL's decoding.
    void decode(const std::function<void()>& job);

private:
    AudioEngine() = default;
};

}  // namespace platform
