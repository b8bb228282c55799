#pragma once

#include <cstddef>
#include <vector>

namespace sound {

// Every sound is synthesised, mixed and encoded at this rate: MP3 durations are exact at
// 44.1 kHz, so nothing is resampled after the mix.
constexpr int kSampleRate = 44100;

constexpr double secondsToFrames(double seconds) {
    return seconds * kSampleRate;
}

// Two planar channels of float samples in the range [-1, 1].
struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
    void resize(std::size_t frames);
    // Grows the buffer when needed so that frame `offset + frames` exists.
    void ensureFrames(std::size_t frames);
    // Adds `mono` starting at `offset`, scaled per channel (the buffer grows as needed).
    void addMono(const std::vector<float>& mono, std::size_t offset, float leftGain,
                 float rightGain);
    void add(const StereoBuffer& other, std::size_t offset, float gain);
    void scale(float gain);
    // Largest absolute sample of either channel.
    float peak() const;
};

// Constant-power pan law: pan -1 is hard left, 0 centre, +1 hard right.
struct PanGains {
    float left;
    float right;
};
PanGains panGains(double pan);

}  // namespace sound
