/*
 * Changes the sample rate by computing each output sample as a weighted sum of the input samples
 * around its position. The weights are a sinc scaled to the lower of the two rates and faded out
 * by a window.
 */
#include "Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

constexpr int kZeroCrossings = 32;

double sinc(double x) {
    // The limit at 0, where the formula would divide 0 by 0.
    if (std::fabs(x) < 1e-9) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double blackman(double position) {  // position in [-1, 1]
    const double x = (position + 1.0) / 2.0;
    return 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * x) +
           0.08 * std::cos(4.0 * std::numbers::pi * x);
}

}  // namespace

std::vector<float> Resampler::convert(const std::vector<float>& input, double inputRate,
                                      double outputRate) {
    if (input.empty()) return {};
    const double step = inputRate / outputRate;  // input samples per output sample
    const double cutoff = std::min(1.0, outputRate / inputRate);
    // Going from 48000 to 24000, step is 2, cutoff 0.5 and the half width 64 input samples.
    const double halfWidth = kZeroCrossings / cutoff;  // in input samples
    const auto outputLength = static_cast<std::size_t>(std::floor(input.size() / step));
    std::vector<float> output(outputLength);
    for (std::size_t n = 0; n < outputLength; ++n) {
        const double centre = static_cast<double>(n) * step;
        const auto first = static_cast<long>(std::ceil(centre - halfWidth));
        const auto last = static_cast<long>(std::floor(centre + halfWidth));
        double sum = 0.0;
        // Positions outside the input are skipped, which counts them as silence.
        for (long k = std::max(first, 0L); k <= std::min(last, static_cast<long>(input.size()) - 1);
             ++k) {
            const double distance = static_cast<double>(k) - centre;
            // The factor cutoff offsets the wider sinc, keeping the level unchanged.
            sum += input[static_cast<std::size_t>(k)] * cutoff * sinc(distance * cutoff) *
                   blackman(distance / halfWidth);
        }
        output[n] = static_cast<float>(sum);
    }
    return output;
}

}  // namespace sound
