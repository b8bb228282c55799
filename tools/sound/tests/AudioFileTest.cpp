/*
 * Encodes synthetic tones to WAV and MP3 in memory, decodes them again and compares the result
 * with the input. WAV has to return each 16-bit sample exactly, while MP3, being lossy, has to
 * return the exact length and a small average error. The WAV tests also edit header bytes by hand
 * to cover unknown data sizes and formats that must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "Audio.h"
#include "Mp3Decoder.h"
#include "Mp3Encoder.h"
#include "WavFile.h"

namespace sound {
namespace {

// Gives the two channels different amplitudes, and the caller may give them different pitches, so
// swapped or mixed channels show up in a comparison.
StereoBuffer tone(std::size_t frames, double leftHz, double rightHz) {
    StereoBuffer audio;
    audio.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        audio.left[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * leftHz * t));
        audio.right[i] = static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * rightHz * t));
    }
    return audio;
}

TEST(WavFile, RoundTripKeepsEverySampleInMonoAndStereo) {
    const StereoBuffer audio = tone(1001, 440.0, 660.0);
    for (int channels : {1, 2}) {
        const std::vector<std::uint8_t> bytes = WavFile::encode(audio, channels);
        // A 44-byte header and two bytes per sample: 2046 bytes for mono, 4048 for stereo.
        EXPECT_EQ(bytes.size(), 44u + 1001u * 2u * static_cast<unsigned>(channels));
        const auto decoded = WavFile::decode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->channels, channels);
        EXPECT_EQ(decoded->sampleRate, kSampleRate);
        ASSERT_EQ(decoded->frames(), audio.frames());
        for (std::size_t i = 0; i < audio.frames(); ++i) {
            const auto c = static_cast<std::size_t>(channels);
            // The mono case expects the left channel alone, not a mix of both.
            ASSERT_EQ(decoded->samples[i * c], toPcm16(audio.left[i]));
            if (channels == 2) {
                ASSERT_EQ(decoded->samples[i * c + 1], toPcm16(audio.right[i]));
            }
        }
    }
}

TEST(WavFile, StreamedDataOfUnknownSizeRunsToTheEndAndGarbageIsRejected) {
    std::vector<std::uint8_t> bytes = WavFile::encode(tone(100, 440.0, 440.0), 1);
    // A streaming writer puts a placeholder size in the data chunk.
    bytes[40] = bytes[41] = bytes[42] = 0xff;
    // The size field is little-endian, so these four bytes read 0x7fffffff, far more than the 200
    // bytes of samples that follow.
    bytes[43] = 0x7f;
    const auto decoded = WavFile::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frames(), 100u);
    // Festival's text2wave leaves a zero there.
    bytes[40] = bytes[41] = bytes[42] = bytes[43] = 0;
    const auto zeroSized = WavFile::decode(bytes);
    ASSERT_TRUE(zeroSized);
    EXPECT_EQ(zeroSized->frames(), 100u);

    // A RIFF container whose form type is not WAVE.
    EXPECT_FALSE(WavFile::decode({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}));
    // The zero data size left in the buffer was accepted just above, so the format code is what
    // causes the refusal.
    bytes[20] = 3;  // float samples are not 16-bit PCM
    EXPECT_FALSE(WavFile::decode(bytes));
}

TEST(Mp3Encoder, LameTagGivesBackExactlyTheEncodedSamples) {
    // An MP3 frame holds 1152 samples, so these 44223 fill 38 frames and leave 447 over.
    const std::size_t frames = 44100 + 123;  // not a whole number of MP3 frames
    const StereoBuffer audio = tone(frames, 440.0, 440.0);
    const std::vector<std::uint8_t> mp3 = Mp3Encoder::encode(audio, 1);
    // Also guarantees that the 400 bytes copied next exist.
    ASSERT_GT(mp3.size(), 1000u);
    const std::string firstFrame(mp3.begin(), mp3.begin() + 400);
    EXPECT_NE(firstFrame.find("Info"), std::string::npos);
    EXPECT_NE(firstFrame.find("LAME"), std::string::npos);

    // The decoder trims the LAME tag's delay and padding: exactly the encoded samples.
    const auto decoded = Mp3Decoder::decode(mp3);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->channels, 1);
    ASSERT_EQ(decoded->audio.frames(), frames);

    double errorSquares = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double difference = decoded->audio.left[i] - audio.left[i];
        errorSquares += difference * difference;
    }
    // The tone's own RMS is about 0.354, so the limit lies some 25 dB below it. It also catches
    // misalignment: a shift of one sample at 440 Hz would already give an error of about 0.022.
    EXPECT_LT(std::sqrt(errorSquares / static_cast<double>(frames)), 0.02);
}

}  // namespace
}  // namespace sound
