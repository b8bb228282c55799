#pragma once

#include <cstdint>
#include <string>

namespace mediatest {

// A mono 16-bit PCM WAV file of `samples` samples of a tone at `rate` Hz.
void writeWav(const std::string& path, uint32_t samples, uint32_t rate = 44100);

// A mono MP3 at 44.1 kHz of `samples` samples of a tone, encoded with libmp3lame with the
// LAME tag frame (which records the exact length) written at the start.
void writeMp3(const std::string& path, uint32_t samples);

}  // namespace mediatest
