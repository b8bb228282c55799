/*
 * Computes the wet signal of a reverb and an echo, one stereo frame per call. Both are built on
 * ring buffers whose slot is read before it is overwritten, so a buffer's length is its delay in
 * frames. Their state carries over between calls, so frames must arrive in order; runEffect relies
 * on this when it primes a looping sound with a first pass. The dry sound is not mixed in.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

// Delays in frames, 1116 being about 25 ms. The lengths differ so that the combs' repeats do not
// pile up at one interval.
constexpr std::array<std::size_t, 8> kCombTunings = {1116, 1188, 1277, 1356,
                                                     1422, 1491, 1557, 1617};
constexpr std::array<std::size_t, 4> kAllPassTunings = {556, 441, 341, 225};
// Both channels get the same input; the right one's slightly longer delays are what make the tails
// differ.
constexpr std::size_t kStereoSpread = 23;
constexpr float kInputGain = 0.015f;

}  // namespace

float Reverb::Comb::process(float input, float feedback, float damp) {
    const float output = buffer[index];
    // A one-pole low pass inside the loop: highs lose more on each trip round the buffer. With
    // damp 0 it passes the output unchanged.
    store = output * (1.0f - damp) + store * damp;
    buffer[index] = input + store * feedback;
    if (++index >= buffer.size()) index = 0;
    return output;
}

float Reverb::AllPass::process(float input) {
    const float delayed = buffer[index];
    buffer[index] = input + delayed * 0.5f;
    if (++index >= buffer.size()) index = 0;
    // An impulse of 1 leaves as -1 at once, then as 1, 0.5, 0.25 and so on, one buffer length
    // apart, which thickens the combs' echoes.
    return delayed - input;
}

float Reverb::Channel::process(float input, float feedback, float damp) {
    float sum = 0.0f;
    for (Comb& comb : combs)
        sum += comb.process(input, feedback, damp);
    for (AllPass& allPass : allPasses)
        sum = allPass.process(sum);
    return sum;
}

Reverb::Reverb(const ReverbSettings& params)
    : settings_(params),
      feedback_(static_cast<float>(0.7 + 0.28 * std::clamp(params.size, 0.0, 1.0))),
      damp_(static_cast<float>(0.4 * std::clamp(params.damping, 0.0, 1.0))) {
    for (std::size_t i = 0; i < 8; ++i) {
        left_.combs[i].buffer.assign(kCombTunings[i], 0.0f);
        right_.combs[i].buffer.assign(kCombTunings[i] + kStereoSpread, 0.0f);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        left_.allPasses[i].buffer.assign(kAllPassTunings[i], 0.0f);
        right_.allPasses[i].buffer.assign(kAllPassTunings[i] + kStereoSpread, 0.0f);
    }
    // At least one frame, since process() indexes the buffer even when no predelay is wanted.
    const auto predelay = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::llround(secondsToFrames(params.predelay))));
    predelayLeft_.assign(predelay, 0.0f);
    predelayRight_.assign(predelay, 0.0f);
}

void Reverb::process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const float delayedLeft = predelayLeft_[predelayIndex_];
    const float delayedRight = predelayRight_[predelayIndex_];
    predelayLeft_[predelayIndex_] = inLeft;
    predelayRight_[predelayIndex_] = inRight;
    if (++predelayIndex_ >= predelayLeft_.size()) predelayIndex_ = 0;

    const float input = (delayedLeft + delayedRight) * kInputGain;
    const float wetLeft = left_.process(input, feedback_, damp_);
    const float wetRight = right_.process(input, feedback_, damp_);
    const auto width = static_cast<float>(std::clamp(settings_.width, 0.0, 1.0));
    // The two shares sum to 1: width 1 keeps the channels apart, 0.5 mixes them 0.75 to 0.25, and
    // 0 makes both outputs equal.
    const float direct = (1.0f + width) / 2.0f;
    const float cross = (1.0f - width) / 2.0f;
    const auto level = static_cast<float>(settings_.level);
    outLeft = (wetLeft * direct + wetRight * cross) * level;
    outRight = (wetRight * direct + wetLeft * cross) * level;
}

// The coefficient belongs to a one-pole low pass with its cutoff at the damping frequency; 4000 Hz
// gives about 0.43.
Echo::Echo(const EchoSettings& params)
    : settings_(params),
      dampCoefficient_(static_cast<float>(
          1.0 - std::exp(-2.0 * std::numbers::pi * std::max(params.damping, 20.0) / kSampleRate))) {
    const auto frames = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::llround(secondsToFrames(params.time))));
    left_.assign(frames, 0.0f);
    right_.assign(frames, 0.0f);
}

void Echo::process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const float delayedLeft = left_[index_];
    const float delayedRight = right_[index_];
    // Only the fed-back signal is darkened, so the first repeat keeps its full brightness.
    lowLeft_ += (delayedLeft - lowLeft_) * dampCoefficient_;
    lowRight_ += (delayedRight - lowRight_) * dampCoefficient_;
    // The cap below 1 makes the repeats fade whatever the setting.
    const auto feedback = static_cast<float>(std::clamp(settings_.feedback, 0.0, 0.95));
    if (settings_.pingPong) {
        // The send enters on the left; each repeat crosses to the other side.
        left_[index_] = (inLeft + inRight) * 0.5f + lowRight_ * feedback;
        right_[index_] = lowLeft_ * feedback;
    } else {
        left_[index_] = inLeft + lowLeft_ * feedback;
        right_[index_] = inRight + lowRight_ * feedback;
    }
    if (++index_ >= left_.size()) index_ = 0;
    const auto level = static_cast<float>(settings_.level);
    outLeft = delayedLeft * level;
    outRight = delayedRight * level;
}

}  // namespace sound
