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

    // Chooses the output and waits until it is set up.
    void start(bool real);
    // Chooses the real output and returns at once: the device opens on the decoder thread.
    void startInBackground();
    // The output in use, once it is set up (this waits); starts headless if nothing was
    // chosen yet.
    AudioSystem::Output output();
    // Whether the real output was chosen (it may still be opening); never waits.
    bool isReal();

    // Seconds of one pass through the file: from the resource folder's table of durations
    // when it lists the file as it is, else decoded once per path. Null when the file is
    // missing (nothing logged) or cannot be decoded (logged).
    std::optional<double> durationOf(const std::string& path);
    // The same, always decoded (once per path): what the table holds.
    std::optional<double> decodedDurationOf(const std::string& path);

    // Runs `job` on the one thread that calls SDL_mixer's decoders, and waits for it. SDL
    // keeps per-thread error state that it frees only for threads it made itself, so the
    // game's own threads (the audio thread) must not call into SDL's decoding.
    void decode(const std::function<void()>& job);
    // The same without waiting: `job` runs after every job handed over before it.
    void decodeLater(std::function<void()> job);

private:
    AudioEngine() = default;
    // Chooses the output once; the device is set up on the decoder thread.
    void choose(bool real);
};

}  // namespace platform
