/*
 * Measures loudness by filtering each channel through two weighting stages, squaring the result
 * and adding the channels' power. Running totals of that power give the mean of each overlapping
 * block. Two gating passes over the blocks then drop the quiet ones, and the mean of the rest is
 * converted to LUFS.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Biquad.h"

namespace sound {

namespace {

// The two K-weighting stages, designed for our sample rate from their analogue prototypes:
// a +4 dB shelf above about 1.7 kHz (the head) and a high pass near 38 Hz.
BiquadCoefficients shelfStage() {
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / kSampleRate);
    const double vh = std::pow(10.0, gain / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    // The terms are arranged so that the gain is 1 at 0 Hz and vh, about 1.58, at the top of the
    // band.
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

BiquadCoefficients highPassStage() {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / kSampleRate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator is left undivided by a0; its terms sum to zero, so a constant offset is
    // removed entirely.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

std::vector<double> weightedSquares(const std::vector<float>& samples) {
    Biquad shelf(shelfStage());
    Biquad highPass(highPassStage());
    std::vector<double> squares(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double y = highPass.process(shelf.process(samples[i]));
        squares[i] = y * y;
    }
    return squares;
}

double toLufs(double meanSquare) {
    // The floor keeps silence finite, at about -200.7.
    return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20));
}

}  // namespace

double Loudness::integrated(const StereoBuffer& audio, int channels) {
    const std::size_t frames = audio.frames();
    if (frames == 0) return -200.0;
    std::vector<double> power = weightedSquares(audio.left);
    // Any count other than 2 reads the left channel alone, and doubling its power adds about 3 dB.
    if (channels == 2) {
        const std::vector<double> right = weightedSquares(audio.right);
        for (std::size_t i = 0; i < frames; ++i)
            power[i] += right[i];
    } else {
        for (double& p : power)
            p *= 2.0;  // heard from two speakers
    }

    const std::size_t block = static_cast<std::size_t>(0.4 * kSampleRate);
    const std::size_t hop = block / 4;
    std::vector<double> prefix(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i)
        prefix[i + 1] = prefix[i] + power[i];
    if (frames < block) return toLufs(prefix[frames] / static_cast<double>(frames));

    std::vector<double> blocks;
    // A block's sum is the difference of two running totals. Frames after the last full block are
    // not measured.
    for (std::size_t start = 0; start + block <= frames; start += hop) {
        blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));
    }
    auto gatedMean = [&](double threshold) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double b : blocks) {
            if (toLufs(b) > threshold) {
                sum += b;
                ++count;
            }
        }
        return count == 0 ? 0.0 : sum / static_cast<double>(count);
    };
    // The mean is taken over power, not decibels, and only over blocks above -70. A mean of -20
    // sets the gate at -30; one of -65 would give -75, so the gate stays at -70. With no block
    // left, the result is the floor of toLufs.
    const double relativeGate = toLufs(gatedMean(-70.0)) - 10.0;
    return toLufs(gatedMean(std::max(relativeGate, -70.0)));
}

}  // namespace sound
