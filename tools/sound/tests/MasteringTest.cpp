#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Limiter.h"
#include "Loudness.h"
#include "Mastering.h"

namespace sound {
namespace {

StereoBuffer sine(double seconds, double frequency, double amplitude) {
    StereoBuffer audio;
    audio.resize(static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        audio.left[i] = audio.right[i] =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * t));
    }
    return audio;
}

TEST(Loudness, MeasuresTheReferenceSineAsTheStandardDefines) {
    // A 1 kHz sine of amplitude A in both channels reads 20 log10(A) LUFS; a mono file is
    // heard from two speakers, so it reads the same.
    EXPECT_NEAR(Loudness::integrated(sine(3.0, 1000.0, 0.1), 2), -20.0, 0.1);
    EXPECT_NEAR(Loudness::integrated(sine(3.0, 1000.0, 0.1), 1), -20.0, 0.1);
    // Gating: six seconds of silence after the tone hardly lower the reading (only the blocks
    // that straddle the tone's end count a little); ungated, it would fall by 4.8 LU.
    StereoBuffer withSilence = sine(3.0, 1000.0, 0.1);
    withSilence.resize(withSilence.frames() * 3);
    EXPECT_NEAR(Loudness::integrated(withSilence, 2), -20.0, 0.3);
}

TEST(Limiter, HoldsPeaksUnderTheCeilingWithoutTouchingQuietParts) {
    StereoBuffer audio = sine(1.0, 440.0, 0.3);
    for (std::size_t i = 20000; i < 20100; ++i)
        audio.left[i] *= 3.0f;  // a 0.9 burst
    const double reduction = Limiter::apply(audio, 0.5, false);
    EXPECT_GT(reduction, 4.0);
    EXPECT_LE(audio.peak(), 0.5f + 1e-6f);
    EXPECT_FLOAT_EQ(audio.left[1000], sine(1.0, 440.0, 0.3).left[1000]);  // far from the burst
}

TEST(Mastering, SilenceIsAnError) {
    StereoBuffer silence;
    silence.resize(kSampleRate);
    EXPECT_THROW(Mastering::master(silence, {1, false, 0.0, 0.0}), SilentSoundError);
}

}  // namespace
}  // namespace sound
