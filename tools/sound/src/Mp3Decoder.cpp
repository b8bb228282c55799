/*
 * Turns MP3 bytes into float samples trimmed to the length that was encoded. The input goes to
 * libmp3lame in small chunks, with every frame it has buffered drained before the next chunk is
 * fed. Samples of both channels pile up in two vectors while the delay, padding and channel count
 * are picked up along the way, and the trim at the end depends on all three.
 */
#include "Mp3Decoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace sound {

namespace {

// The decoder's own delay, which LAME counts inside the encoder's padding.
constexpr int kDecoderDelay = 529;

// libmp3lame's decoder keeps state shared by all its instances: one decode at a time.
std::mutex decoderInUse;

// Lets unique_ptr free the decoder on each return path. The lock in decode() is declared before
// the handle, so the handle is freed while the lock is still held.
struct HipDeleter {
    void operator()(hip_global_flags* hip) const { hip_decode_exit(hip); }
};

}  // namespace

std::optional<DecodedSound> Mp3Decoder::decode(const std::vector<std::uint8_t>& bytes) {
    const std::lock_guard lock(decoderInUse);
    std::unique_ptr<hip_global_flags, HipDeleter> hip(hip_decode_init());
    if (!hip) return std::nullopt;
    // A copy, because hip_decode1_headersB takes a pointer to non-const bytes.
    std::vector<std::uint8_t> input = bytes;
    // One call yields at most one frame, and an MP3 frame has up to 1152 samples per channel.
    std::vector<short> left(1152 * 4), right(1152 * 4);
    std::vector<short> allLeft, allRight;
    mp3data_struct header{};
    int delay = -1, padding = -1, channels = 0;
    auto decodeChunk = [&](std::size_t offset, std::size_t length) {
        int chunkDelay = -1, chunkPadding = -1;
        const int n =
            hip_decode1_headersB(hip.get(), length ? input.data() + offset : nullptr, length,
                                 left.data(), right.data(), &header, &chunkDelay, &chunkPadding);
        // The two values stay at -1 unless this call met a LAME tag, so calls without one must not
        // overwrite what an earlier call found.
        if (chunkDelay >= 0) delay = chunkDelay, padding = chunkPadding;
        if (header.header_parsed) channels = header.stereo;
        if (n > 0) {
            allLeft.insert(allLeft.end(), left.begin(), left.begin() + n);
            allRight.insert(allRight.end(), right.begin(), right.begin() + n);
        }
        return n;
    };
    std::size_t offset = 0;
    for (;;) {
        int n = 0;
        // A length of 0 feeds nothing and asks for the next buffered frame; 0 means more input is
        // needed and a negative value is an error.
        while ((n = decodeChunk(0, 0)) > 0) {
        }
        if (n < 0 || offset >= input.size()) break;
        const std::size_t chunk = std::min<std::size_t>(4096, input.size() - offset);
        n = decodeChunk(offset, chunk);
        offset += chunk;
        if (n < 0) break;
    }
    if (channels < 1 || channels > 2 || delay < 0 || padding < kDecoderDelay) return std::nullopt;

    // With a delay of 576 and a padding of 1000, 576 + 529 = 1105 samples go from the start and
    // 1000 - 529 = 471 from the end, 1576 in all.
    const std::size_t skip = static_cast<std::size_t>(delay + kDecoderDelay);
    const std::size_t dropped = skip + static_cast<std::size_t>(padding - kDecoderDelay);
    if (allLeft.size() < dropped) return std::nullopt;
    DecodedSound sound;
    sound.channels = channels;
    const std::size_t frames = allLeft.size() - dropped;
    sound.audio.resize(frames);
    const std::vector<short>& second = channels == 2 ? allRight : allLeft;
    for (std::size_t i = 0; i < frames; ++i) {
        sound.audio.left[i] = static_cast<float>(allLeft[skip + i]) / 32768.0f;
        sound.audio.right[i] = static_cast<float>(second[skip + i]) / 32768.0f;
    }
    return sound;
}

}  // namespace sound
