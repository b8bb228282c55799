/*
 * Builds one sound that passes the check, then spoils copies of it in one way at a time and looks
 * for the matching complaint. The same base sound also serves to compare mono with stereo
 * loudness. Everything rests on that base being clear of breaches, which a test of its own
 * confirms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "Mastering.h"
#include "SoundCheck.h"

namespace sound {
namespace {

// A mastered chord of 440 and 660 Hz, one second long, that keeps every rule.
SoundCheckInput goodSound() {
    SoundCheckInput input;
    input.name = "good.mp3";
    input.audio.resize(kSampleRate);
    for (std::size_t i = 0; i < input.audio.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Falls to about 0.018 of its starting level by the end of the second, which gives the
        // sound its faded end.
        const double envelope = std::exp(-4.0 * t);
        input.audio.left[i] = input.audio.right[i] =
            static_cast<float>(envelope * (0.3 * std::sin(2.0 * std::numbers::pi * 440.0 * t) +
                                           0.2 * std::sin(2.0 * std::numbers::pi * 660.0 * t)));
    }
    Mastering::master(input.audio, {1, false, 0.0, 0.0});
    return input;
}

// Measures the sound and joins its breaches into one string; an empty string means that no rule is
// broken.
std::string breachesOf(const SoundCheckInput& input) {
    std::string all;
    for (const std::string& breach :
         SoundCheck::breaches(input, SoundCheck::measure(input), SoundRules{}))
        all += breach + "; ";
    return all;
}

TEST(SoundCheck, AMasteredSoundKeepsEveryRule) {
    EXPECT_EQ(breachesOf(goodSound()), "");
}

TEST(SoundCheck, FindsEachFault) {
    // The spoil function changes a good sound in place, and named is a piece of the message that
    // the change must bring up.
    struct Case {
        const char* fault;
        std::function<void(SoundCheckInput&)> spoil;
        const char* named;
    };
    // Halving lowers the level by 6 dB and scaling by 1.5 raises it by 3.5 dB. The cut to a
    // quarter ends the sound at 0.25 s, where its envelope is still at 0.37.
    const Case cases[] = {
        {"too quiet", [](SoundCheckInput& s) { s.audio.scale(0.5f); }, "loudness"},
        {"too loud", [](SoundCheckInput& s) { s.audio.scale(1.5f); }, "true peak"},
        {"silent end",
         [](SoundCheckInput& s) { s.audio.resize(s.audio.frames() + kSampleRate / 2); },
         "silence at the end"},
        {"cut mid-note", [](SoundCheckInput& s) { s.audio.resize(s.audio.frames() / 4); },
         "stops hard"},
        {"rumble",
         [](SoundCheckInput& s) {
             for (std::size_t i = 0; i < s.audio.frames(); ++i) {
                 const double t = static_cast<double>(i) / kSampleRate;
                 s.audio.left[i] +=
                     static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 40.0 * t));
                 // Copied so that both channels stay alike, as they are in the base sound.
                 s.audio.right[i] = s.audio.left[i];
             }
         },
         "below 80 Hz"},
        {"loop with a jump",
         [](SoundCheckInput& s) {
             s.loop = true;
             // That makes 11050 samples, where the 440 Hz tone is at 110.25 cycles and the 660 Hz
             // tone at 165.37, so the end does not meet the start.
             s.audio.resize(s.audio.frames() / 4 + 25);  // mid-cycle of both tones
         },
         "jump at the loop seam"},
        {"loop of part of a beat",
         [](SoundCheckInput& s) {
             s.loop = true;
             // At 90 beats per minute the remaining 0.25 s is 0.375 of a beat.
             s.tempo = 90.0;
             s.audio.resize(s.audio.frames() / 4);
         },
         "beats"},
    };
    for (const Case& c : cases) {
        SoundCheckInput input = goodSound();
        c.spoil(input);
        // Searches instead of comparing whole strings, because one change can break several rules;
        // scaling up, for example, moves loudness as well as peak.
        EXPECT_NE(breachesOf(input).find(c.named), std::string::npos)
            << c.fault << ": " << breachesOf(input);
    }
}

TEST(SoundCheck, MonoCountsAsHeardOnTwoSpeakers) {
    // Loudness adds the energy of the channels, so a mono file counted as one speaker would read
    // about 3 LU lower than its stereo twin.
    SoundCheckInput mono = goodSound();
    SoundCheckInput stereo = mono;
    stereo.channels = 2;
    // The same samples on both channels of a stereo file are the same sound as the mono file.
    EXPECT_NEAR(SoundCheck::measure(mono).loudness, SoundCheck::measure(stereo).loudness, 0.01);
}

}  // namespace
}  // namespace sound
