#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Mastering.h"
#include "ScoreParser.h"
#include "Sequencer.h"
#include "VoiceRenderer.h"

namespace sound {
namespace {

Score parse(const std::string& text) {
    return ScoreParser::parseText(text, "test.score", JIGSY_SOUND_SOURCE_DIR);
}

const std::string kInstrument = R"(
instrument beep
  osc wave=sine attack=0.002 decay=0.05 sustain=0.8 release=0.02
end
)";

TEST(ScoreParser, PlacesNotesChordsPatternsAndGroovesInTime) {
    const Score score = parse(kInstrument + R"(
instrument tick
  osc wave=noise decay=0.02 sustain=0
end
sound tempo=120 meter=4 channels=2
pattern rise
  C4:1/2 E4 G4:2 r:1 |
end
groove beat steps=2
  tick x.X.o...
end
track melody instrument=beep gate=0.5 at=1
  $rise $rise+12 | A4+C#5:1!0.6
end
track drums
  $beat
end
)");
    ASSERT_EQ(score.tracks.size(), 2u);
    const std::vector<NoteEvent>& notes = score.tracks[0].notes;
    ASSERT_EQ(notes.size(), 8u);
    // 120 beats per minute: half a second per beat, starting one beat in.
    EXPECT_DOUBLE_EQ(notes[0].start, 0.5);
    EXPECT_DOUBLE_EQ(notes[0].hold, 0.125);  // half a beat at gate 0.5
    EXPECT_NEAR(notes[0].frequency, 261.626, 0.01);
    EXPECT_DOUBLE_EQ(notes[1].start, 0.75);  // the duration carries over
    EXPECT_DOUBLE_EQ(notes[2].start, 1.0);
    EXPECT_DOUBLE_EQ(notes[3].start, 2.5);  // the second pass, an octave up
    EXPECT_NEAR(notes[3].frequency, 523.251, 0.01);
    EXPECT_DOUBLE_EQ(notes[6].start, 4.5);  // the chord
    EXPECT_DOUBLE_EQ(notes[6].frequency, 440.0);
    EXPECT_DOUBLE_EQ(notes[6].velocity, 0.6);
    EXPECT_DOUBLE_EQ(notes[6].start, notes[7].start);

    const std::vector<NoteEvent>& hits = score.tracks[1].notes;
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_DOUBLE_EQ(hits[1].start, 0.5);
    EXPECT_DOUBLE_EQ(hits[1].velocity, 1.0);
    EXPECT_DOUBLE_EQ(hits[2].velocity, 0.5);
    EXPECT_DOUBLE_EQ(hits[0].hold, 0.25);  // one step, whatever the gate
}

TEST(ScoreParser, MistakesNameTheirFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"sound tempo=120 meter=4\ntrack t instrument=beep\n  C4:3 |\nend\n",
         "test.score:3: bar line"},
        {"track t instrument=beep\n  H4:1\nend\n", "test.score:2: \"H4:1\" is not a note"},
        {"track t instrument=nothing\n  C4\nend\n", "test.score:1: no instrument"},
        {"instrument x\n  osc wave=sine levle=1\nend\n", "test.score:2: unknown key \"levle\""},
        {"track t instrument=beep\n  $missing\nend\n", "no pattern or groove \"missing\""},
        {"track t instrument=beep\n  C4\n", "test.score:1: track has no matching end"},
        {"instrument x\n  osc wave=sine\n  jitter rate=0\nend\n", "test.score:3: jitter rate"},
        {"instrument x\n  osc wave=sine\n  jitter shimmer=2\nend\n", "test.score:3: shimmer is"},
    };
    for (const auto& c : cases) {
        try {
            parse(kInstrument + "\n\n\n\n\n" + c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScoreError& error) {
            // The instrument takes the first lines; shift the expected line numbers.
            std::string expected = c.message;
            const std::size_t colon = expected.find(':');
            if (expected.starts_with("test.score:")) {
                const int line = std::stoi(expected.substr(colon + 1)) + 9;
                expected = "test.score:" + std::to_string(line) +
                           expected.substr(expected.find(':', colon + 1));
            }
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos)
                << error.what() << " does not contain " << expected;
        }
    }
}

// Lengths in samples of the sine's cycles, from one upward zero crossing to the next.
std::vector<double> cycleLengths(const std::vector<float>& samples) {
    std::vector<double> lengths;
    double last = -1.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            // Where between the two samples the wave crosses zero.
            const double crossing =
                static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (last >= 0.0) lengths.push_back(crossing - last);
            last = crossing;
        }
    }
    return lengths;
}

TEST(VoiceRenderer, JitterMakesThePitchWanderTheSameWayForTheSameSeed) {
    auto render = [](const std::string& jitter, std::uint64_t seed) {
        const Score score =
            parse("instrument voice\n  osc wave=sine attack=0.001 sustain=1 release=0.001\n" +
                  jitter + "end\ntrack t instrument=voice\n  A3:1\nend\n");
        NoteEvent note = score.tracks[0].notes.at(0);
        note.seed = seed;
        return VoiceRenderer::render(note);
    };
    auto spread = [](const std::vector<float>& samples) {
        // Leave out the attack and release, where the envelope moves the crossings.
        std::vector<double> lengths = cycleLengths(samples);
        lengths = std::vector<double>(lengths.begin() + 5, lengths.end() - 5);
        const auto [shortest, longest] = std::minmax_element(lengths.begin(), lengths.end());
        return *longest / *shortest;
    };

    const std::vector<float> steady = render("", 1);
    EXPECT_LT(spread(steady), 1.002);  // a held note without jitter keeps its pitch

    const std::vector<float> wandering = render("  jitter depth=0.5 rate=12 shimmer=0.3\n", 1);
    // Half a semitone either way is up to 2.9 % in cycle length; a wander reaches a good part.
    EXPECT_GT(spread(wandering), 1.01);
    EXPECT_LT(spread(wandering), std::exp2(1.0 / 12.0) + 0.005);
    EXPECT_EQ(wandering, render("  jitter depth=0.5 rate=12 shimmer=0.3\n", 1));
    EXPECT_NE(wandering, render("  jitter depth=0.5 rate=12 shimmer=0.3\n", 2));

    // Shimmer moves the loudness: the peaks of the held part are no longer all alike.
    auto peakSpread = [](const std::vector<float>& samples) {
        float low = 1e9f, high = 0.0f;
        for (std::size_t start = 4410; start + 441 < samples.size() - 4410; start += 441) {
            float peak = 0.0f;
            for (std::size_t i = start; i < start + 441; ++i)
                peak = std::max(peak, std::fabs(samples[i]));
            low = std::min(low, peak);
            high = std::max(high, peak);
        }
        return high / low;
    };
    EXPECT_LT(peakSpread(steady), 1.01);
    EXPECT_GT(peakSpread(wandering), 1.1);
}

double largestStep(const std::vector<float>& samples) {
    double step = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        step = std::max(step, static_cast<double>(std::fabs(samples[i] - samples[i - 1])));
    }
    return step;
}

TEST(Sequencer, LoopRingsOnAcrossItsSeamWithoutAJump) {
    // The last note is still sounding (and the reverb ringing) when the loop ends.
    const Score score = parse(kInstrument + R"(
sound tempo=120 length=4 loop=yes channels=2
reverb size=0.7
track t instrument=beep reverb=0.5
  r:2 A4:1 E5:1
end
)");
    Sequencer sequencer(nullptr);
    StereoBuffer audio = sequencer.mix(score);
    ASSERT_EQ(audio.frames(), static_cast<std::size_t>(2 * kSampleRate));
    Mastering::master(audio, {2, true, score.lengthSeconds, 0.0});
    ASSERT_EQ(audio.frames(), static_cast<std::size_t>(2 * kSampleRate));

    // The first beat has no note of its own: only what wrapped round from the end.
    float startPeak = 0.0f;
    for (std::size_t i = 0; i < 2000; ++i)
        startPeak = std::max(startPeak, std::fabs(audio.left[i]));
    EXPECT_GT(startPeak, 0.01f);

    // Across the seam the signal moves no more than it does from sample to sample inside.
    for (const std::vector<float>* channel : {&audio.left, &audio.right}) {
        const double seam = std::fabs(channel->front() - channel->back());
        EXPECT_LE(seam, largestStep(*channel) * 1.01);
        EXPECT_LT(seam, 0.05);
    }
}

TEST(Sequencer, NoteSoundsAtItsTimeAndPitchAndMasteringMeetsTheLoudnessTarget) {
    const Score score = parse(kInstrument + R"(
sound tempo=60 channels=1
track t instrument=beep
  r:0.25 A4:0.5
end
)");
    Sequencer sequencer(nullptr);
    StereoBuffer audio = sequencer.mix(score);
    const MasteringReport report = Mastering::master(audio, {1, false, 0.0, 0.0});

    std::size_t onset = 0;
    while (onset < audio.frames() && std::fabs(audio.left[onset]) < 1e-3f)
        ++onset;
    EXPECT_NEAR(static_cast<double>(onset) / kSampleRate, 0.25, 0.002);
    int crossings = 0;
    for (std::size_t i = onset + 2205; i < onset + 2205 + 11025; ++i) {  // a quarter second
        if (audio.left[i - 1] < 0.0f && audio.left[i] >= 0.0f) ++crossings;
    }
    EXPECT_NEAR(crossings, 110, 1);
    EXPECT_NEAR(report.loudness, kTargetLoudness, 0.5);
    EXPECT_LE(report.peak, kPeakCeiling + 0.01);
    EXPECT_NEAR(report.seconds, 0.72, 0.005);  // 0.25 + 0.5 × gate 0.9 + release: no silent tail
}

}  // namespace
}  // namespace sound
