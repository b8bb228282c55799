/*
 * Generates short sound files for the audio tests. Both writers take the same 440 Hz tone: one
 * wraps it in a hand-written WAV header, the other encodes it with LAME. The sample count sets the
 * length, and a failed write or encoding step throws std::runtime_error.
 */
#include "SoundFiles.h"

#include <lame/lame.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace mediatest {

namespace {

// The peak of 8000 is about a quarter of the 16-bit range, so the tone cannot clip.
std::vector<int16_t> tone(uint32_t samples, uint32_t rate) {
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    return pcm;
}

// Writes the low bytes first, as WAV needs: 44100 (0xAC44) in four bytes becomes 44 AC 00 00.
void put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

void writeWav(const std::string& path, uint32_t samples, uint32_t rate) {
    std::vector<int16_t> pcm = tone(samples, rate);
    uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 + 24 + 8 = 36 bytes of headers, then the
    // samples. For 2205 samples it is 4446.
    put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);        // fmt chunk size
    put(out, 1, 2);         // PCM
    put(out, 1, 2);         // mono
    put(out, rate, 4);      // sample rate
    put(out, rate * 2, 4);  // byte rate
    put(out, 2, 2);         // block align
    put(out, 16, 2);        // bits per sample
    out.write("data", 4);
    put(out, dataBytes, 4);
    for (int16_t s : pcm)
        put(out, static_cast<uint16_t>(s), 2);
    // Stream errors stick, so one check at the end covers all the writes.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeMp3(const std::string& path, uint32_t samples) {
    std::vector<int16_t> pcm = tone(samples, 44100);
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, 44100);
    lame_set_out_samplerate(lame, 44100);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) throw std::runtime_error("lame_init_params failed");

    // LAME's worst case for encoding is 1.25 times the samples plus 7200; the rest leaves room for
    // the flush.
    std::vector<unsigned char> mp3(samples * 5 / 4 + 7200 + 16384);
    int written = lame_encode_buffer(lame, pcm.data(), nullptr, static_cast<int>(samples),
                                     mp3.data(), static_cast<int>(mp3.size()));
    if (written < 0) throw std::runtime_error("lame_encode_buffer failed");
    int flushed =
        lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
    if (flushed < 0) throw std::runtime_error("lame_encode_flush failed");
    mp3.resize(static_cast<size_t>(written + flushed));

    // LAME begins the stream with an empty frame that the final tag frame replaces.
    std::vector<unsigned char> tag(8192);
    size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    lame_close(lame);
    if (tagSize == 0 || tagSize > tag.size() || tagSize > mp3.size())
        throw std::runtime_error("no LAME tag frame");
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), mp3.begin());

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace mediatest
