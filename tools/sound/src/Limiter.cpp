/*
 * Limits peaks with one gain curve shared by both channels. Each frame's required gain is first
 * spread by a sliding minimum, then smoothed by a sliding mean of the same radius, so the curve is
 * already down when the peak arrives. A final pass follows that curve down at once and recovers
 * from it slowly, scaling the audio in place.
 */
#include "Limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace sound {

namespace {

constexpr double kLookAhead = 0.002;  // seconds
constexpr double kRelease = 0.08;     // seconds (time constant)

// Minimum of each window [i - radius, i + radius]; values beyond the ends come from `outside`
// or, for a ring, wrap round.
std::vector<double> windowMinimum(const std::vector<double>& values, std::size_t radius,
                                  bool circular) {
    const std::size_t n = values.size();
    auto at = [&](long index) {
        if (index >= 0 && index < static_cast<long>(n))
            return values[static_cast<std::size_t>(index)];
        // Outside a plain buffer nothing needs limiting, hence a gain of 1.
        if (!circular) return 1.0;
        // The remainder of a negative index is negative, so n is added first: -1 in a ring of 5
        // becomes 4.
        const long wrapped =
            ((index % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n);
        return values[static_cast<std::size_t>(wrapped)];
    };
    std::vector<double> result(n);
    std::deque<std::pair<long, double>> window;  // increasing values
    const auto r = static_cast<long>(radius);
    for (long j = -r; j < static_cast<long>(n) + r; ++j) {
        const double value = at(j);
        // An older value that is not smaller can no longer be a minimum, since the new one
        // outlives it. This keeps the front the smallest.
        while (!window.empty() && window.back().second >= value)
            window.pop_back();
        window.emplace_back(j, value);
        // The window of this centre is complete only now that its last index, centre + r, has been
        // added.
        const long centre = j - r;
        if (centre < 0) continue;
        while (window.front().first < centre - r)
            window.pop_front();
        result[static_cast<std::size_t>(centre)] = window.front().second;
    }
    return result;
}

std::vector<double> windowMean(const std::vector<double>& values, std::size_t radius,
                               bool circular) {
    const std::size_t n = values.size();
    const auto r = static_cast<long>(radius);
    auto at = [&](long index) {
        if (index >= 0 && index < static_cast<long>(n))
            return values[static_cast<std::size_t>(index)];
        if (!circular) return 1.0;
        const long wrapped =
            ((index % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n);
        return values[static_cast<std::size_t>(wrapped)];
    };
    std::vector<double> result(n);
    double sum = 0.0;
    for (long j = -r; j <= r; ++j)
        sum += at(j);
    const double width = static_cast<double>(2 * radius + 1);
    for (long i = 0; i < static_cast<long>(n); ++i) {
        result[static_cast<std::size_t>(i)] = sum / width;
        // Slides the window by one frame, which saves summing it afresh.
        sum += at(i + r + 1) - at(i - r);
    }
    return result;
}

}  // namespace

double Limiter::apply(StereoBuffer& audio, double ceiling, bool circular) {
    const std::size_t n = audio.frames();
    if (n == 0) return 0.0;
    std::vector<double> required(n);
    bool anyOver = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double peak = std::max(std::fabs(audio.left[i]), std::fabs(audio.right[i]));
        required[i] = peak > ceiling ? ceiling / peak : 1.0;
        anyOver = anyOver || peak > ceiling;
    }
    if (!anyOver) return 0.0;

    // The cap keeps the window of 2 * radius + 1 frames within n, so a short ring is not counted
    // twice. For radius 1, needs of 1, 1, 0.5, 1, 1 have minima 1, 0.5, 0.5, 0.5, 1 and a mean of
    // exactly 0.5 at the peak.
    const auto radius =
        std::min<std::size_t>(static_cast<std::size_t>(kLookAhead * kSampleRate), (n - 1) / 2);
    // The held minimum averaged over the same radius stays at or below each peak's need and
    // ramps smoothly towards it.
    const std::vector<double> smooth =
        windowMean(windowMinimum(required, radius, circular), radius, circular);

    const double recover = 1.0 - std::exp(-1.0 / (kRelease * kSampleRate));
    double gain = 1.0;
    if (circular) {
        // Run once over the ring so that the release state at the start is the one at the end.
        for (std::size_t i = 0; i < n; ++i) {
            gain = smooth[i] < gain ? smooth[i] : gain + (smooth[i] - gain) * recover;
        }
    }
    double deepest = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        // The recovery step covers only part of the distance, so the gain never rises above the
        // smoothed curve.
        gain = smooth[i] < gain ? smooth[i] : gain + (smooth[i] - gain) * recover;
        deepest = std::min(deepest, gain);
        audio.left[i] = static_cast<float>(audio.left[i] * gain);
        audio.right[i] = static_cast<float>(audio.right[i] * gain);
    }
    return -20.0 * std::log10(deepest);
}

}  // namespace sound
