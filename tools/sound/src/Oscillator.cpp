/*
 * Produces one sample per call for tonal waves and noise colours. A tonal wave is computed from a
 * phase counted in cycles, which next() reads first and then advances by frequency over sample
 * rate. Saw, square and pulse add a polyBlep correction around their jumps, while the noise waves
 * take their value from the seeded generator and keep filter state between calls, so the order of
 * calls determines the sound.
 */
#include "Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Audio.h"

namespace sound {

namespace {

// Polynomial band-limited step residual for a discontinuity at phase 0 (t in cycles, dt the
// phase increment per sample).
double polyBlep(double t, double dt) {
    // Just after the jump the residual climbs from -1 to 0: with dt 0.1 and t 0.05 it is -0.25.
    // With dt 0 neither branch is taken for a phase below 1, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Subtracting the floor also brings negative phases round: -0.25 becomes 0.75.
double wrap(double phase) {
    return phase - std::floor(phase);
}

// Sine by table with linear interpolation: errors below -100 dB, and several times cheaper
// than std::sin in the inner loop of every voice.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        // One entry more than kSize, so that interpolating from the last index can read its
        // right-hand neighbour.
        for (int i = 0; i <= kSize; ++i) {
            values_[i] = std::sin(2.0 * std::numbers::pi * i / kSize);
        }
    }
    double at(double phase) const {  // phase in [0, 1)
        const double position = phase * kSize;
        const int index = static_cast<int>(position);
        const double fraction = position - index;
        return values_[index] + (values_[index + 1] - values_[index]) * fraction;
    }

private:
    double values_[kSize + 1];
};

const SineTable kSineTable;

}  // namespace

std::optional<Waveform> waveformNamed(std::string_view name) {
    if (name == "sine") return Waveform::Sine;
    if (name == "triangle") return Waveform::Triangle;
    if (name == "square") return Waveform::Square;
    if (name == "saw") return Waveform::Saw;
    if (name == "pulse") return Waveform::Pulse;
    if (name == "noise") return Waveform::Noise;
    if (name == "pink") return Waveform::Pink;
    if (name == "brown") return Waveform::Brown;
    return std::nullopt;
}

// The clamp keeps a pulse from turning into a constant level, which a width of 0 or 1 would give.
Oscillator::Oscillator(Waveform waveform, std::uint64_t seed, double pulseWidth)
    : waveform_(waveform), pulseWidth_(std::clamp(pulseWidth, 0.02, 0.98)), random_(seed) {}

void Oscillator::setPhase(double phase) {
    phase_ = wrap(phase);
}

double Oscillator::noiseSample() {
    const double white = random_.bipolar();
    switch (waveform_) {
        case Waveform::Pink: {
            // Paul Kellet's economy filter bank: -3 dB per octave within 0.05 dB.
            pink_[0] = 0.99886 * pink_[0] + white * 0.0555179;
            pink_[1] = 0.99332 * pink_[1] + white * 0.0750759;
            pink_[2] = 0.96900 * pink_[2] + white * 0.1538520;
            pink_[3] = 0.86650 * pink_[3] + white * 0.3104856;
            pink_[4] = 0.55000 * pink_[4] + white * 0.5329522;
            pink_[5] = -0.7616 * pink_[5] - white * 0.0168980;
            // pink_[6] still holds the previous call's white sample here and is replaced only
            // after the sum.
            const double pink = pink_[0] + pink_[1] + pink_[2] + pink_[3] + pink_[4] + pink_[5] +
                                pink_[6] + white * 0.5362;
            pink_[6] = white * 0.115926;
            return pink * 0.11;
        }
        case Waveform::Brown:
            // Leaky integration keeps the random walk bounded and free of DC.
            brown_ = brown_ * 0.995 + white * 0.1;
            return brown_ * 1.6;
        default:
            return white;
    }
}

double Oscillator::next(double frequency, double phaseOffset) {
    // Half a cycle per sample is the highest frequency a sample rate can carry; a negative
    // frequency holds the phase still.
    const double dt = std::clamp(frequency / kSampleRate, 0.0, 0.5);
    const double t = wrap(phase_ + phaseOffset);
    double value = 0.0;
    switch (waveform_) {
        case Waveform::Sine:
            value = kSineTable.at(t);
            break;
        case Waveform::Triangle:
            value = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
            break;
        case Waveform::Saw:
            value = 2.0 * t - 1.0 - polyBlep(t, dt);
            break;
        case Waveform::Square:
        case Waveform::Pulse: {
            const double width = waveform_ == Waveform::Square ? 0.5 : pulseWidth_;
            value = t < width ? 1.0 : -1.0;
            value += polyBlep(t, dt);
            // The falling edge at t = width, moved to phase 0 for polyBlep and subtracted because
            // it goes down.
            value -= polyBlep(wrap(t + 1.0 - width), dt);
            // The mean of the raw pulse is 2 * width - 1: at width 0.25 that is -0.5, and a square
            // has 0.
            value -= 2.0 * width - 1.0;  // a narrow pulse would otherwise carry DC
            break;
        }
        case Waveform::Noise:
        case Waveform::Pink:
        case Waveform::Brown:
            value = noiseSample();
            break;
    }
    // phaseOffset is left out, so modulation shifts what is read without building up in the phase.
    phase_ = wrap(phase_ + dt);
    return value;
}

}  // namespace sound
