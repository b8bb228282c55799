#pragma once

#include <string>
#include <vector>

#include "Score.h"

namespace sound {

// Speaks lines and returns mono samples at kSampleRate, starting at the first sound (the
// leading silence is cut so that a line starts on time). Voices named "festival_slt" are
// Festival's natural HTS voice (through its text2wave program); every other voice is
// espeak-ng's, for robots, monsters and SSML-shaped tunes.
class SpeechSynthesiser {
public:
    explicit SpeechSynthesiser(std::string espeak, std::string festival = {})
        : espeak_(std::move(espeak)), festival_(std::move(festival)) {}

    static bool isFestivalVoice(const std::string& voice);
    // Throws std::runtime_error when the synthesiser cannot be run or gives no audio.
    std::vector<float> speak(const SpeechLine& line) const;

private:
    std::vector<std::uint8_t> runProgram(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& input) const;
    std::vector<std::uint8_t> speakWithFestival(const SpeechLine& line) const;

    std::string espeak_;
    std::string festival_;
};

}  // namespace sound
