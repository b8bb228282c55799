/*
 * Measures a rendered sound and turns the figures into readable complaints. `measure` derives
 * loudness, peaks, bass share and the shape of the ending from the samples, and adds seam and beat
 * figures for loops. `breaches` never looks at the samples: it compares those figures with the
 * rules, so it needs the measurement made from the same input. The loop flag picks the tests of
 * the ending: seam and beat count for loops, silence and abrupt stops for the rest.
 */
#include "SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Biquad.h"
#include "Loudness.h"

namespace sound {

namespace {

// The floor keeps silence finite: a level of 0 gives -240 dB instead of minus infinity.
double toDb(double linear) {
    return 20.0 * std::log10(std::max(linear, 1e-12));
}

double peakOf(const StereoBuffer& audio, std::size_t begin, std::size_t end) {
    float peak = 0.0f;
    for (std::size_t i = begin; i < end; ++i)
        peak = std::max({peak, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    return peak;
}

// Peaks between the samples: each channel interpolated at three points between every two
// samples with a Hann-windowed sinc, as a digital-to-analogue converter would.
double truePeak(const std::vector<float>& samples) {
    constexpr int kHalfTaps = 12;
    constexpr int kPhases = 4;
    constexpr double kInterpolateAbove = 0.44;  // -7 dBFS: 6 dB below the -1 dBFS limit
    double taps[kPhases][2 * kHalfTaps];
    // Phase 0 would be the sample itself, which is read directly below, so its row is never filled
    // or used. Skipping it also keeps x fractional, so the sinc never divides by zero.
    for (int phase = 1; phase < kPhases; ++phase) {
        const double offset = static_cast<double>(phase) / kPhases;
        for (int k = 0; k < 2 * kHalfTaps; ++k) {
            // Tap k weighs sample i + k - 11. For phase 1, taps 11 and 12 have x = 0.25 and x =
            // -0.75, the distances to samples i and i + 1.
            const double x = offset - static_cast<double>(k - kHalfTaps + 1);
            const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / (kHalfTaps + 0.5));
            taps[phase][k] = sinc * window;
        }
    }
    double peak = 0.0;
    const auto n = static_cast<long>(samples.size());
    // Positions outside the sound count as silence, so the filter can run over both edges. The
    // index is signed because i + k - 11 goes negative near the start.
    auto at = [&](long i) { return i < 0 || i >= n ? 0.0 : static_cast<double>(samples[i]); };
    for (long i = 0; i < n; ++i) {
        peak = std::max(peak, std::fabs(at(i)));
        // Between two samples far below the ceiling the wave cannot reach it: an overshoot of
        // more than 6 dB needs a signal at the Nyquist frequency. Interpolating only near
        // loud samples keeps the check quick.
        if (std::max(std::fabs(at(i)), std::fabs(at(i + 1))) < kInterpolateAbove) continue;
        for (int phase = 1; phase < kPhases; ++phase) {
            double sum = 0.0;
            for (int k = 0; k < 2 * kHalfTaps; ++k)
                sum += taps[phase][k] * at(i + k - kHalfTaps + 1);
            peak = std::max(peak, std::fabs(sum));
        }
    }
    return peak;
}

// Share of the energy below 80 Hz: a fourth-order low pass against the whole.
double lowShare(const std::vector<float>& samples) {
    const auto design = [](double q) {
        return BiquadCoefficients::design(FilterType::LowPass, 80.0, q);
    };
    // These two Q values make the cascaded second-order sections a fourth-order Butterworth
    // filter. Both keep state, so samples must pass through in order and each channel needs a
    // fresh pair.
    Biquad first(design(0.5412)), second(design(1.3066));
    double low = 0.0, all = 0.0;
    for (float sample : samples) {
        const double y = second.process(first.process(sample));
        low += y * y;
        all += static_cast<double>(sample) * sample;
    }
    // Silence has no energy to share out, so it yields 0 rather than 0 / 0.
    return all > 0.0 ? low / all : 0.0;
}

// Walks back from the end until either channel reaches the threshold; a wholly silent sound counts
// with its full length.
double trailingSilence(const StereoBuffer& audio) {
    const float threshold = 0.001f;  // -60 dBFS
    std::size_t end = audio.frames();
    while (end > 0 && std::fabs(audio.left[end - 1]) < threshold &&
           std::fabs(audio.right[end - 1]) < threshold)
        --end;
    return static_cast<double>(audio.frames() - end) / kSampleRate;
}

// The jump from the last sample to the first against the largest step within 5 ms of the
// seam on either side.
double seamStep(const StereoBuffer& audio) {
    const std::size_t n = audio.frames();
    // Half the length is the limit, so in a short sound the stretches at the two ends do not
    // overlap.
    const std::size_t span = std::min<std::size_t>(n / 2, 220);
    double worst = 0.0;
    for (const std::vector<float>* channel : {&audio.left, &audio.right}) {
        const std::vector<float>& x = *channel;
        // The starting value stops a flat or silent surrounding from causing a division by zero. A
        // seam jump of 0.02 beside a largest step of 0.005 gives 4.
        double around = 1e-4;
        for (std::size_t i = 1; i < span; ++i) {
            around = std::max(around, static_cast<double>(std::fabs(x[i] - x[i - 1])));
            around = std::max(around, static_cast<double>(std::fabs(x[n - i] - x[n - i - 1])));
        }
        worst = std::max(worst, std::fabs(x[0] - x[n - 1]) / around);
    }
    return worst;
}

}  // namespace

SoundMeasurement SoundCheck::measure(const SoundCheckInput& input) {
    const StereoBuffer& audio = input.audio;
    SoundMeasurement m;
    const std::size_t n = audio.frames();
    m.seconds = static_cast<double>(n) / kSampleRate;
    // An empty sound keeps the default figures; `seamStep` would otherwise read sample n - 1 of
    // nothing.
    if (n == 0) return m;
    m.loudness = Loudness::integrated(audio, input.channels);
    m.truePeak = toDb(input.channels == 2 ? std::max(truePeak(audio.left), truePeak(audio.right))
                                          : truePeak(audio.left));
    m.trailingSilence = trailingSilence(audio);
    m.lowShare = input.channels == 2 ? (lowShare(audio.left) + lowShare(audio.right)) / 2.0
                                     : lowShare(audio.left);
    const std::size_t last = std::min<std::size_t>(n, 44);
    const std::size_t before = std::min<std::size_t>(n - last, 882);
    m.endPeak = toDb(peakOf(audio, n - last, n));
    // The end is judged against the stretch just before it: a final peak of 0.01 after 0.1 gives
    // -40 - (-20) = -20 dB, a fade, while a value near 0 means the sound ends as loud as it was.
    // With 44 frames or fewer nothing comes before, so the reference is the -240 dB floor.
    m.endLevel = m.endPeak - toDb(peakOf(audio, n - last - before, n - last));
    if (input.loop) {
        m.seamStep = seamStep(audio);
        m.beats = m.seconds * input.tempo / 60.0;
    }
    return m;
}

// Tests are independent, so one sound can collect several messages; an empty list means no limit
// was broken. The text buffer is reused, as each message is copied into its own string.
std::vector<std::string> SoundCheck::breaches(const SoundCheckInput& input,
                                              const SoundMeasurement& m, const SoundRules& rules) {
    std::vector<std::string> found;
    char text[160];
    if (std::fabs(m.loudness - rules.targetLoudness) > rules.loudnessTolerance) {
        std::snprintf(text, sizeof text, "loudness %.1f LUFS, not %.0f +- %.0f", m.loudness,
                      rules.targetLoudness, rules.loudnessTolerance);
        found.emplace_back(text);
    }
    // Reaching this limit already counts as a breach, whereas the other figures may equal theirs.
    if (m.truePeak >= rules.maxTruePeak) {
        std::snprintf(text, sizeof text, "true peak %.2f dBFS", m.truePeak);
        found.emplace_back(text);
    }
    if (m.lowShare > rules.maxLowShare) {
        std::snprintf(text, sizeof text, "%.0f %% of the energy below 80 Hz", m.lowShare * 100.0);
        found.emplace_back(text);
    }
    if (input.loop) {
        if (m.seamStep > rules.maxSeamStep) {
            std::snprintf(text, sizeof text, "jump at the loop seam %.1f x", m.seamStep);
            found.emplace_back(text);
        }
        // The distance to the nearest whole beat is converted back to frames, so the tolerance is
        // one sample at whatever tempo. At tempo 120, 0.001 beat is 0.0005 s.
        if (std::fabs(m.beats - std::round(m.beats)) * 60.0 / input.tempo * kSampleRate > 1.0) {
            std::snprintf(text, sizeof text, "loop of %.3f beats", m.beats);
            found.emplace_back(text);
        }
    } else {
        if (m.trailingSilence > rules.maxTrailingSilence) {
            std::snprintf(text, sizeof text, "%.2f s of silence at the end", m.trailingSilence);
            found.emplace_back(text);
        }
        // Both conditions must hold: an ending that is quiet in itself, or that has dropped enough
        // from what came before, passes.
        if (m.endPeak > rules.quietEnd && m.endLevel > rules.maxEndLevel) {
            std::snprintf(text, sizeof text, "stops hard (%.0f dBFS, %.0f dB)", m.endPeak,
                          m.endLevel);
            found.emplace_back(text);
        }
    }
    return found;
}

}  // namespace sound
