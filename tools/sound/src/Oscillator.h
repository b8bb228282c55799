#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Random.h"

namespace sound {

enum class Waveform { Sine, Triangle, Square, Saw, Pulse, Noise, Pink, Brown };

std::optional<Waveform> waveformNamed(std::string_view name);

// One oscillator. Saw, square and pulse are band-limited with PolyBLEP corrections so that high
// notes do not alias; the triangle's harmonics fall fast enough to need none. The noise colours
// come from a seeded generator.
class Oscillator {
public:
    Oscillator(Waveform waveform, std::uint64_t seed, double pulseWidth = 0.5);

    void setPhase(double phase);
    // The next sample at `frequency` Hz; `phaseOffset` (in cycles) is added for phase modulation.
    double next(double frequency, double phaseOffset = 0.0);

private:
    double noiseSample();

    Waveform waveform_;
    double pulseWidth_;
    double phase_ = 0.0;
    Random random_;
    double pink_[7] = {};
    double brown_ = 0.0;
};

}  // namespace sound
