/*
 * Mixes sounds into a growing stereo buffer by adding samples, and turns a pan position into the
 * two channel gains. Nothing is clipped here, so overlapping sounds can pass 1; the peak and the
 * scaling let a caller bring the mix back into range.
 */
#include "Audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

void StereoBuffer::resize(std::size_t frames) {
    // Both channels must stay equally long, since frames() reads only the left one. New frames are
    // silent.
    left.resize(frames, 0.0f);
    right.resize(frames, 0.0f);
}

void StereoBuffer::ensureFrames(std::size_t frames) {
    if (frames > this->frames()) resize(frames);
}

void StereoBuffer::addMono(const std::vector<float>& mono, std::size_t offset, float leftGain,
                           float rightGain) {
    ensureFrames(offset + mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        left[offset + i] += mono[i] * leftGain;
        right[offset + i] += mono[i] * rightGain;
    }
}

void StereoBuffer::add(const StereoBuffer& other, std::size_t offset, float gain) {
    ensureFrames(offset + other.frames());
    for (std::size_t i = 0; i < other.frames(); ++i) {
        left[offset + i] += other.left[i] * gain;
        right[offset + i] += other.right[i] * gain;
    }
}

void StereoBuffer::scale(float gain) {
    for (float& sample : left)
        sample *= gain;
    for (float& sample : right)
        sample *= gain;
}

float StereoBuffer::peak() const {
    float result = 0.0f;
    for (float sample : left)
        result = std::max(result, std::fabs(sample));
    for (float sample : right)
        result = std::max(result, std::fabs(sample));
    return result;
}

PanGains panGains(double pan) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    // Scaled so that a centred source keeps unit gain in each channel.
    const double norm = std::numbers::sqrt2;
    // Pan -1 gives (1.414, 0) and pan 0 gives (1, 1): the squares sum to 2 at every position, so a
    // hard-panned source can exceed its own peak.
    return {static_cast<float>(std::cos(angle) * norm), static_cast<float>(std::sin(angle) * norm)};
}

}  // namespace sound
