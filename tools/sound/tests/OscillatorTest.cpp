/*
 * Generates samples from the oscillator and checks them by simple statistics: zero crossings for
 * pitch, the mean for DC offset and the largest step for the saw's reset. Noise has no pitch to
 * count, so its test compares generators with equal and different seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Audio.h"
#include "Oscillator.h"

namespace sound {
namespace {

std::vector<double> oneSecond(Waveform waveform, double frequency) {
    Oscillator oscillator(waveform, 7, 0.25);  // pulses a quarter wide
    std::vector<double> samples(kSampleRate);
    for (double& sample : samples)
        sample = oscillator.next(frequency);
    return samples;
}

// Upward zero crossings per second are the fundamental frequency.
int upwardCrossings(const std::vector<double>& samples) {
    // Strictly below zero before and at or above it after, so a sample of exactly zero is not
    // counted twice.
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0 && samples[i] >= 0.0) ++crossings;
    }
    return crossings;
}

double mean(const std::vector<double>& samples) {
    double sum = 0.0;
    for (double sample : samples)
        sum += sample;
    return sum / static_cast<double>(samples.size());
}

TEST(Oscillator, PeriodicWavesRunAtTheirFrequencyWithoutDc) {
    for (Waveform waveform :
         {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw, Waveform::Pulse}) {
        for (double frequency : {110.0, 440.0, 3520.0}) {
            const std::vector<double> samples = oneSecond(waveform, frequency);
            // One crossing of tolerance, because a cycle may be cut by either edge of the second.
            EXPECT_NEAR(upwardCrossings(samples), frequency, 1.0)
                << "waveform " << static_cast<int>(waveform) << " at " << frequency;
            // The pulse is the hard case: a quarter of the cycle at +1 and the rest at -1 would
            // average -0.5, so its offset has to be removed.
            EXPECT_NEAR(mean(samples), 0.0, 0.01);
        }
    }
}

TEST(Oscillator, BandLimitedSawHasNoFullHeightStepAtItsReset) {
    // A naive saw jumps by 2.0 at every reset; PolyBLEP spreads the jump over two samples.
    const std::vector<double> samples = oneSecond(Waveform::Saw, 5000.0);
    double largestStep = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    }
    EXPECT_LT(largestStep, 1.9);
}

// All three generators advance in step. Equal seeds must agree exactly on each of 1000 samples,
// while a single difference is enough to tell the other seed apart.
TEST(Oscillator, NoiseIsSeededAndDiffersBetweenSeeds) {
    Oscillator a(Waveform::Pink, 42), b(Waveform::Pink, 42), c(Waveform::Pink, 43);
    bool allSame = true, anyDifferent = false;
    for (int i = 0; i < 1000; ++i) {
        const double va = a.next(0.0), vb = b.next(0.0), vc = c.next(0.0);
        allSame = allSame && va == vb;
        anyDifferent = anyDifferent || va != vc;
    }
    EXPECT_TRUE(allSame);
    EXPECT_TRUE(anyDifferent);
}

}  // namespace
}  // namespace sound
