#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "Audio.h"
#include "Mp3Encoder.h"
#include "WavFile.h"

namespace sound {
namespace {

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
        EXPECT_EQ(bytes.size(), 44u + 1001u * 2u * static_cast<unsigned>(channels));
        const auto decoded = WavFile::decode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->channels, channels);
        EXPECT_EQ(decoded->sampleRate, kSampleRate);
        ASSERT_EQ(decoded->frames(), audio.frames());
        for (std::size_t i = 0; i < audio.frames(); ++i) {
            const auto c = static_cast<std::size_t>(channels);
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
    bytes[43] = 0x7f;
    const auto decoded = WavFile::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frames(), 100u);

    EXPECT_FALSE(WavFile::decode({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}));
    bytes[20] = 3;  // float samples are not 16-bit PCM
    EXPECT_FALSE(WavFile::decode(bytes));
}

struct Decoded {
    std::vector<short> left;
    int delay = -1;
    int padding = -1;
};

// Decodes with libmp3lame's own decoder, which also reports the LAME tag's delay and padding.
Decoded decodeMp3(std::vector<std::uint8_t> mp3) {
    Decoded result;
    hip_t hip = hip_decode_init();
    std::vector<short> left(1152 * 2), right(1152 * 2);
    mp3data_struct header{};
    auto decode = [&](std::size_t offset, std::size_t length) {
        int delay = -1, padding = -1;
        const int n = hip_decode1_headersB(hip, mp3.data() + offset, length, left.data(),
                                           right.data(), &header, &delay, &padding);
        if (delay >= 0) result.delay = delay, result.padding = padding;
        if (n > 0) result.left.insert(result.left.end(), left.begin(), left.begin() + n);
        return n;
    };
    std::size_t offset = 0;
    for (;;) {
        int n = 0;
        while ((n = decode(0, 0)) > 0) {
        }
        if (n < 0 || offset >= mp3.size()) break;
        const std::size_t chunk = std::min<std::size_t>(1024, mp3.size() - offset);
        n = decode(offset, chunk);
        offset += chunk;
        if (n < 0) break;
    }
    hip_decode_exit(hip);
    return result;
}

TEST(Mp3Encoder, LameTagGivesBackExactlyTheEncodedSamples) {
    const std::size_t frames = 44100 + 123;  // not a whole number of MP3 frames
    const StereoBuffer audio = tone(frames, 440.0, 440.0);
    const std::vector<std::uint8_t> mp3 = Mp3Encoder::encode(audio, 1);
    ASSERT_GT(mp3.size(), 1000u);
    const std::string firstFrame(mp3.begin(), mp3.begin() + 400);
    EXPECT_NE(firstFrame.find("Info"), std::string::npos);
    EXPECT_NE(firstFrame.find("LAME"), std::string::npos);

    const Decoded decoded = decodeMp3(mp3);
    ASSERT_GE(decoded.delay, 0);
    ASSERT_GE(decoded.padding, 0);
    // The decoder's own delay (529 samples) is inside the encoder's padding, as LAME counts.
    const std::size_t skip = static_cast<std::size_t>(decoded.delay) + 529;
    const std::size_t trimmed = decoded.left.size() - static_cast<std::size_t>(decoded.delay) -
                                static_cast<std::size_t>(decoded.padding);
    EXPECT_EQ(trimmed, frames);

    double errorSquares = 0.0;
    for (std::size_t i = 0; i < frames && skip + i < decoded.left.size(); ++i) {
        const double difference = decoded.left[skip + i] / 32768.0 - audio.left[i];
        errorSquares += difference * difference;
    }
    EXPECT_LT(std::sqrt(errorSquares / static_cast<double>(frames)), 0.02);
}

}  // namespace
}  // namespace sound
