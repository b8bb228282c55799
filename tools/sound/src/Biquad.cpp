/*
 * Turns a filter's type, frequency, Q and gain into the five normalised coefficients that
 * Biquad::process applies to each sample. The design keeps no state, so it can be repeated
 * whenever a setting changes; the signal history lives in the Biquad.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Audio.h"

namespace sound {

// Names match exactly, in lower case; an unknown one gives an empty result, leaving the caller to
// decide.
std::optional<FilterType> filterTypeNamed(std::string_view name) {
    if (name == "lowpass") return FilterType::LowPass;
    if (name == "highpass") return FilterType::HighPass;
    if (name == "bandpass") return FilterType::BandPass;
    if (name == "notch") return FilterType::Notch;
    if (name == "peak") return FilterType::Peak;
    if (name == "lowshelf") return FilterType::LowShelf;
    if (name == "highshelf") return FilterType::HighShelf;
    return std::nullopt;
}

BiquadCoefficients BiquadCoefficients::design(FilterType type, double frequency, double q,
                                              double gainDb) {
    // Keep the design stable: below Nyquist and above a few hertz.
    const double f = std::clamp(frequency, 5.0, kSampleRate * 0.49);
    const double w0 = 2.0 * std::numbers::pi * f / kSampleRate;
    const double cosW = std::cos(w0);
    // The floor on q prevents a division by zero. A larger q makes alpha smaller and the affected
    // band narrower.
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    // This is the square root of the amplitude gain, because the peak and shelf formulas apply it
    // twice. For 12 dB, a is about 2 and the filter reaches a * a, about 4.
    const double a = std::pow(10.0, gainDb / 40.0);

    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case FilterType::LowPass:
            b0 = (1 - cosW) / 2, b1 = 1 - cosW, b2 = (1 - cosW) / 2;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
        case FilterType::HighPass:
            b0 = (1 + cosW) / 2, b1 = -(1 + cosW), b2 = (1 + cosW) / 2;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
        case FilterType::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
        case FilterType::Notch:
            b0 = 1, b1 = -2 * cosW, b2 = 1;
            a0 = 1 + alpha, a1 = -2 * cosW, a2 = 1 - alpha;
            break;
        case FilterType::Peak:
            // At 0 dB a is 1, numerator and denominator agree, and the signal passes unchanged.
            b0 = 1 + alpha * a, b1 = -2 * cosW, b2 = 1 - alpha * a;
            a0 = 1 + alpha / a, a1 = -2 * cosW, a2 = 1 - alpha / a;
            break;
        case FilterType::LowShelf: {
            const double s = 2 * std::sqrt(a) * alpha;
            // The gain is a * a at 0 Hz and falls to 1 at Nyquist; the high shelf below mirrors
            // this.
            b0 = a * ((a + 1) - (a - 1) * cosW + s);
            b1 = 2 * a * ((a - 1) - (a + 1) * cosW);
            b2 = a * ((a + 1) - (a - 1) * cosW - s);
            a0 = (a + 1) + (a - 1) * cosW + s;
            a1 = -2 * ((a - 1) + (a + 1) * cosW);
            a2 = (a + 1) + (a - 1) * cosW - s;
            break;
        }
        case FilterType::HighShelf: {
            const double s = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) + (a - 1) * cosW + s);
            b1 = -2 * a * ((a - 1) + (a + 1) * cosW);
            b2 = a * ((a + 1) + (a - 1) * cosW - s);
            a0 = (a + 1) - (a - 1) * cosW + s;
            a1 = 2 * ((a - 1) - (a + 1) * cosW);
            a2 = (a + 1) - (a - 1) * cosW - s;
            break;
        }
    }
    // Dividing by a0 makes the leading feedback coefficient 1, which is why Biquad stores none.
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace sound
