/*
 * Compresses float samples to an MP3 held in memory. The encoder is configured, fed the whole
 * sound in one call and flushed, and then the placeholder frame at the start of the output is
 * overwritten with the LAME tag. That order is fixed: settings count only before lame_init_params,
 * and the tag needs totals that exist only after the flush.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>

namespace sound {

namespace {

// Closes the encoder on the throwing paths as well as on the normal return.
struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

constexpr int kMonoBitrate = 96;     // kbit/s: effects and voices
constexpr int kStereoBitrate = 160;  // kbit/s: music

}  // namespace

std::vector<std::uint8_t> Mp3Encoder::encode(const StereoBuffer& audio, int channels) {
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) throw std::runtime_error("lame_init failed");
    lame_global_flags* flags = lame.get();
    lame_set_num_channels(flags, channels);
    lame_set_in_samplerate(flags, kSampleRate);
    lame_set_out_samplerate(flags, kSampleRate);
    lame_set_mode(flags, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(flags, vbr_off);
    lame_set_brate(flags, channels == 1 ? kMonoBitrate : kStereoBitrate);
    lame_set_quality(flags, 5);  // libmp3lame's default trade-off: 2 costs four times as long
    // Reserves the first frame for the tag; without it the last step finds no tag and throws.
    lame_set_bWriteVbrTag(flags, 1);
    // Keeps ID3 data from being written ahead of the first frame, because the tag is later copied
    // to offset 0.
    lame_set_write_id3tag_automatic(flags, 0);
    if (lame_init_params(flags) < 0) throw std::runtime_error("lame_init_params failed");

    const int frames = static_cast<int>(audio.frames());
    // The worst case that LAME documents is 1.25 bytes per sample plus 7200: 44100 frames get
    // 55125 + 7200 = 62325 bytes.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
    int written = lame_encode_buffer_ieee_float(flags, audio.left.data(),
                                                channels == 2 ? audio.right.data() : nullptr,
                                                frames, out.data(), static_cast<int>(out.size()));
    if (written < 0) throw std::runtime_error("lame_encode_buffer_ieee_float failed");
    std::size_t size = static_cast<std::size_t>(written);
    // The flush may need up to 7200 bytes of its own, so the buffer is first set to what was
    // written plus that much.
    out.resize(size + 7200);
    written = lame_encode_flush(flags, out.data() + size, 7200);
    if (written < 0) throw std::runtime_error("lame_encode_flush failed");
    size += static_cast<std::size_t>(written);
    out.resize(size);

    // libmp3lame leaves an empty first frame for the tag; fill it in now that the totals are
    // known.
    std::vector<std::uint8_t> tag(4096);
    const std::size_t tagSize = lame_get_lametag_frame(flags, tag.data(), tag.size());
    if (tagSize == 0 || tagSize > tag.size() || tagSize > out.size()) {
        throw std::runtime_error("libmp3lame wrote no LAME tag");
    }
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
    return out;
}

}  // namespace sound
