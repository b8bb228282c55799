/*
 * Converts between sample buffers and the bytes of 16-bit PCM WAV files. Encoding knows the frame
 * count beforehand and writes header and samples in one pass; decoding walks the chunks, needs the
 * format before the data, and returns nothing for input it cannot read. Both use byte helpers that
 * shift explicitly, so the little-endian layout does not depend on the machine. The reading
 * helpers do not check bounds: decode must do that before each call.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {

namespace {

// Low byte first: 0x1234 becomes 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xffff));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool tagIs(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

// Clamping comes first because converting an out-of-range value to an integer is undefined. Full
// scale is 32767 both ways, so -32768 is never produced; 0.5 gives 16384.
std::int16_t toPcm16(float sample) {
    const double scaled = std::round(std::clamp(static_cast<double>(sample), -1.0, 1.0) * 32767.0);
    return static_cast<std::int16_t>(scaled);
}

std::vector<std::uint8_t> WavFile::encode(const StereoBuffer& audio, int channels) {
    const auto frames = static_cast<std::uint32_t>(audio.frames());
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header, hence 36 of the 44 header bytes: 1000 stereo
    // frames give 4000 data bytes and 4036 here.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, kSampleRate);
    put32(out, kSampleRate * static_cast<std::uint32_t>(channels) * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(out, static_cast<std::uint16_t>(toPcm16(audio.left[i])));
        if (channels == 2) put16(out, static_cast<std::uint16_t>(toPcm16(audio.right[i])));
    }
    return out;
}

std::optional<PcmAudio> WavFile::decode(const std::vector<std::uint8_t>& bytes) {
    // The RIFF size itself is not examined, so a streamed file with a placeholder there still gets
    // through.
    if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    PcmAudio audio;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = read32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (tagIs(bytes, at, "fmt ")) {
            if (size < 16 || body + 16 > bytes.size()) return std::nullopt;
            if (read16(bytes, body) != 1 || read16(bytes, body + 14) != 16) return std::nullopt;
            audio.channels = read16(bytes, body + 2);
            audio.sampleRate = static_cast<int>(read32(bytes, body + 4));
            if (audio.channels < 1 || audio.channels > 2 || audio.sampleRate <= 0) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (tagIs(bytes, at, "data")) {
            // The channel count is needed to cut the data into whole frames.
            if (!haveFormat) return std::nullopt;
            const std::size_t available = bytes.size() - body;
            // A program that streams its output cannot go back to fill in the size: espeak-ng
            // leaves the largest size there, Festival's text2wave a zero.
            std::size_t length = size == 0 ? available : std::min<std::size_t>(size, available);
            // Drops a partial last frame: 10 stereo bytes become 8.
            length -= length % (2 * static_cast<std::size_t>(audio.channels));
            audio.samples.resize(length / 2);
            for (std::size_t i = 0; i < audio.samples.size(); ++i) {
                audio.samples[i] = static_cast<std::int16_t>(read16(bytes, body + 2 * i));
            }
            return audio;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace sound
