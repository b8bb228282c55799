/*
 * Produces a volume curve one frame at a time: a linear attack, an exponential decay to the
 * sustain level, and an exponential release once the hold time is over. Each stage sets up the
 * length and falling distance of the next. The length can be computed beforehand without running
 * the curve, so its rounding and minimums must match those of the stages.
 */
#include "Envelope.h"

#include <algorithm>
#include <cmath>

#include "Audio.h"

namespace sound {

namespace {

// Attacks and releases shorter than this click audibly.
constexpr double kMinimumAttack = 0.0005;
constexpr double kMinimumRelease = 0.004;
// Natural logarithm of the amplitude ratio 1000, which is 60 dB.
const double kSixtyDecibels = std::log(1000.0);

std::size_t framesOf(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
}

AdsrShape sanitised(AdsrShape shape) {
    shape.attack = std::max(shape.attack, kMinimumAttack);
    shape.decay = std::max(shape.decay, kMinimumAttack);
    shape.release = std::max(shape.release, kMinimumRelease);
    shape.sustain = std::clamp(shape.sustain, 0.0, 1.0);
    return shape;
}

// Applied once per frame, this factor leaves a thousandth of the distance after the given number
// of frames; for 1000 frames it is about 0.9931.
double multiplierFor(std::size_t frames) {
    return std::exp(-kSixtyDecibels / static_cast<double>(std::max<std::size_t>(frames, 1)));
}

}  // namespace

// The attack length is computed from the corrected shape_, so shape_ must be declared before
// attackFrames_.
Envelope::Envelope(const AdsrShape& shape, double holdSeconds)
    : shape_(sanitised(shape)),
      holdFrames_(framesOf(holdSeconds)),
      attackFrames_(std::max<std::size_t>(framesOf(shape_.attack), 1)) {
    stageFrames_ = attackFrames_;
    if (holdFrames_ == 0) startRelease();
}

std::size_t Envelope::lengthFrames(const AdsrShape& rawShape, double holdSeconds) {
    const AdsrShape shape = sanitised(rawShape);
    const std::size_t hold = framesOf(holdSeconds);
    const std::size_t attackAndDecay = std::max<std::size_t>(framesOf(shape.attack), 1) +
                                       std::max<std::size_t>(framesOf(shape.decay), 1);
    // With no sustain, a curve that finishes its decay within the hold needs no release. Attack
    // 441, decay 4410 and hold 8820 frames give 4851.
    if (shape.sustain == 0.0 && hold >= attackAndDecay) return attackAndDecay;
    return hold + std::max<std::size_t>(framesOf(shape.release), 1);
}

void Envelope::startRelease() {
    stage_ = Stage::Release;
    stageFrame_ = 0;
    stageFrames_ = std::max<std::size_t>(framesOf(shape_.release), 1);
    // Starting from the last value returned avoids a jump when the hold ends in mid-attack or
    // mid-decay.
    distance_ = level_;
    multiplier_ = multiplierFor(stageFrames_);
}

double Envelope::next() {
    // Done is excluded, or a finished envelope would enter its release again.
    if (stage_ != Stage::Release && stage_ != Stage::Done && frame_ >= holdFrames_) {
        startRelease();
    }
    double value = 0.0;
    switch (stage_) {
        case Stage::Attack:
            // Counting from 1 makes the last attack frame exactly 1, where the decay starts.
            value = static_cast<double>(stageFrame_ + 1) / static_cast<double>(stageFrames_);
            if (++stageFrame_ >= stageFrames_) {
                stage_ = Stage::Decay;
                stageFrame_ = 0;
                stageFrames_ = std::max<std::size_t>(framesOf(shape_.decay), 1);
                distance_ = 1.0 - shape_.sustain;
                multiplier_ = multiplierFor(stageFrames_);
            }
            break;
        case Stage::Decay:
            distance_ *= multiplier_;
            value = shape_.sustain + distance_;
            if (++stageFrame_ >= stageFrames_) {
                // The exponential never quite arrives, so the last frame is set to the target; the
                // release does the same with 0.
                value = shape_.sustain;
                stage_ = shape_.sustain > 0.0 ? Stage::Sustain : Stage::Done;
            }
            break;
        case Stage::Sustain:
            value = shape_.sustain;
            break;
        case Stage::Release:
            distance_ *= multiplier_;
            value = distance_;
            if (++stageFrame_ >= stageFrames_) {
                value = 0.0;
                stage_ = Stage::Done;
            }
            break;
        case Stage::Done:
            value = 0.0;
            break;
    }
    level_ = value;
    ++frame_;
    return value;
}

}  // namespace sound
