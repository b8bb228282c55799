#pragma once

#include <optional>
#include <string_view>

namespace sound {

enum class FilterType { LowPass, HighPass, BandPass, Notch, Peak, LowShelf, HighShelf };

std::optional<FilterType> filterTypeNamed(std::string_view name);

struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    // Robert Bristow-Johnson's cookbook designs. `gainDb` is used by the peak and shelf types;
    // the band pass has 0 dB gain at its centre.
    static BiquadCoefficients design(FilterType type, double frequency, double q,
                                     double gainDb = 0.0);
};

// A second-order IIR section in transposed direct form II.
class Biquad {
public:
    Biquad() = default;
    explicit Biquad(const BiquadCoefficients& coefficients) : c_(coefficients) {}

    void setCoefficients(const BiquadCoefficients& coefficients) { c_ = coefficients; }
    void reset() { z1_ = z2_ = 0.0; }

    double process(double x) {
        const double y = c_.b0 * x + z1_;
        z1_ = c_.b1 * x - c_.a1 * y + z2_;
        z2_ = c_.b2 * x - c_.a2 * y;
        return y;
    }

private:
    BiquadCoefficients c_;
    double z1_ = 0.0, z2_ = 0.0;
};

}  // namespace sound
