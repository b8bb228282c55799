#include "Mastering.h"

#include <algorithm>
#include <cmath>

#include "Biquad.h"
#include "Limiter.h"
#include "Loudness.h"

namespace sound {

namespace {

double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}
double toDb(double linear) {
    return 20.0 * std::log10(std::max(linear, 1e-12));
}

// Small speakers (laptops, tablets, phones) play next to nothing below 60 Hz: energy there
// only takes headroom. A fourth-order high pass (two Butterworth stages) at 60 Hz keeps it
// out, so the loudness target lifts what the speakers can play.
constexpr double kLowCut = 60.0;  // Hz

void removeRumble(std::vector<float>& channel, bool circular) {
    for (double q : {0.5412, 1.3066}) {
        Biquad highPass(BiquadCoefficients::design(FilterType::HighPass, kLowCut, q));
        if (circular) {
            // Settle the filter on the ring first, so the loop's start continues its end.
            for (float sample : channel)
                highPass.process(sample);
        }
        for (float& sample : channel)
            sample = static_cast<float>(highPass.process(sample));
    }
}

// The last frame that is still audible: 66 dB below the peak.
std::size_t audibleLength(const StereoBuffer& audio) {
    const float threshold = audio.peak() * static_cast<float>(fromDb(-66.0));
    std::size_t end = audio.frames();
    while (end > 0 && std::fabs(audio.left[end - 1]) <= threshold &&
           std::fabs(audio.right[end - 1]) <= threshold) {
        --end;
    }
    return end;
}

// After the level is set: the end of the last sample above -60 dBFS plus a short tail, so no
// file carries silence that delays whatever waits for its end.
std::size_t withoutSilentEnd(const StereoBuffer& audio) {
    const float silent = static_cast<float>(fromDb(kSilenceLevel));
    std::size_t end = audio.frames();
    while (end > 0 && std::fabs(audio.left[end - 1]) < silent &&
           std::fabs(audio.right[end - 1]) < silent) {
        --end;
    }
    const auto tail = static_cast<std::size_t>(secondsToFrames(kSilentTail));
    return std::min(audio.frames(), end + tail);
}

void fadeOutTail(StereoBuffer& audio, std::size_t frames) {
    frames = std::min(frames, audio.frames());
    const std::size_t start = audio.frames() - frames;
    for (std::size_t i = 0; i < frames; ++i) {
        // Raised cosine: no corner at either end of the fade.
        const double x = static_cast<double>(i + 1) / static_cast<double>(frames);
        const auto gain = static_cast<float>(0.5 + 0.5 * std::cos(x * 3.141592653589793));
        audio.left[start + i] *= gain;
        audio.right[start + i] *= gain;
    }
}

}  // namespace

MasteringReport Mastering::master(StereoBuffer& audio, const MasteringSettings& settings) {
    removeRumble(audio.left, settings.loop);
    removeRumble(audio.right, settings.loop);
    if (settings.channels == 1) {
        for (std::size_t i = 0; i < audio.frames(); ++i) {
            audio.left[i] = audio.right[i] = (audio.left[i] + audio.right[i]) * 0.5f;
        }
    }
    if (audio.peak() < fromDb(-80.0)) throw SilentSoundError("the sound is silent");

    if (settings.lengthSeconds > 0.0) {
        audio.resize(
            static_cast<std::size_t>(std::llround(secondsToFrames(settings.lengthSeconds))));
    } else {
        audio.resize(audibleLength(audio));
    }
    if (!settings.loop) {
        const double fade = std::max(settings.fadeOut, 0.01);
        fadeOutTail(audio, static_cast<std::size_t>(secondsToFrames(fade)));
    }

    const double ceiling = fromDb(kPeakCeiling);
    MasteringReport report;
    // Limiting lowers the loudness a little; a few rounds settle both.
    for (int round = 0; round < 10; ++round) {
        const double loudness = Loudness::integrated(audio, settings.channels);
        const double correction = kTargetLoudness - loudness;
        if (round > 0 && std::fabs(correction) < 0.1) break;
        audio.scale(static_cast<float>(fromDb(correction)));
        report.gainReduction =
            std::max(report.gainReduction, Limiter::apply(audio, ceiling, settings.loop));
    }
    if (!settings.loop && audio.frames() > 0) {
        const std::size_t end = withoutSilentEnd(audio);
        if (end < audio.frames()) {
            audio.resize(end);
            fadeOutTail(audio, static_cast<std::size_t>(secondsToFrames(0.01)));
        }
    }
    // The limiter keeps every sample below the ceiling; this only guards against rounding.
    for (float& sample : audio.left)
        sample = std::clamp(sample, -1.0f, 1.0f);
    for (float& sample : audio.right)
        sample = std::clamp(sample, -1.0f, 1.0f);

    report.loudness = Loudness::integrated(audio, settings.channels);
    report.peak = toDb(audio.peak());
    report.seconds = static_cast<double>(audio.frames()) / kSampleRate;
    return report;
}

}  // namespace sound
