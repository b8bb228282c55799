/*
 * Runs envelopes sample by sample to their end and checks the recorded levels at chosen times. One
 * shape has a sustain level and is held past its decay; the other decays to zero and is tried with
 * a long and a short hold. Total length matters as much as level, since it decides when a note
 * stops.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Audio.h"
#include "Envelope.h"

namespace sound {
namespace {

std::vector<double> run(const AdsrShape& shape, double hold) {
    Envelope envelope(shape, hold);
    std::vector<double> levels;
    while (!envelope.finished())
        levels.push_back(envelope.next());
    return levels;
}

// Truncates to a sample index, and the checked access throws if the envelope ended before that
// time.
double at(const std::vector<double>& levels, double seconds) {
    return levels.at(static_cast<std::size_t>(seconds * kSampleRate));
}

TEST(Envelope, RisesDecaysToSustainHoldsAndReleasesToSilence) {
    const AdsrShape shape{0.01, 0.1, 0.5, 0.2};
    const std::vector<double> levels = run(shape, 0.5);

    EXPECT_NEAR(at(levels, 0.005), 0.5, 0.01);  // halfway up the linear attack
    EXPECT_NEAR(at(levels, 0.0099), 1.0, 0.02);
    EXPECT_GT(at(levels, 0.03), 0.5);  // still falling towards the sustain level
    EXPECT_LT(at(levels, 0.03), at(levels, 0.015));
    EXPECT_DOUBLE_EQ(at(levels, 0.3), 0.5);  // sustained while held
    EXPECT_LT(at(levels, 0.55), 0.5);        // released
    EXPECT_EQ(levels.size(), Envelope::lengthFrames(shape, 0.5));
    // The hold of 0.5 s includes attack and decay; only the 0.2 s release comes on top.
    EXPECT_NEAR(static_cast<double>(levels.size()) / kSampleRate, 0.7, 1e-3);
    EXPECT_LT(levels.back(), 0.002);
    for (std::size_t i = 1; i < levels.size(); ++i) {
        // No jumps: a step in the envelope is a click.
        ASSERT_LT(std::abs(levels[i] - levels[i - 1]), 0.01) << "at frame " << i;
    }
}

TEST(Envelope, PercussiveNoteEndsWithItsDecayAndEarlyReleaseStartsFromTheCurrentLevel) {
    const AdsrShape pluck{0.001, 0.2, 0.0, 0.05};
    // With no sustain level the note is over after 0.001 + 0.2 s, although it is held for a full
    // second.
    EXPECT_NEAR(static_cast<double>(run(pluck, 1.0).size()) / kSampleRate, 0.201, 1e-3);

    // Let go at 0.05 s, in the middle of the decay, so it ends after 0.05 + 0.05 s.
    const std::vector<double> cut = run(pluck, 0.05);
    EXPECT_NEAR(static_cast<double>(cut.size()) / kSampleRate, 0.1, 1e-3);
    const double levelAtRelease = at(cut, 0.0499);
    EXPECT_GT(levelAtRelease, 0.1);
    EXPECT_LT(at(cut, 0.06), levelAtRelease);
}

}  // namespace
}  // namespace sound
