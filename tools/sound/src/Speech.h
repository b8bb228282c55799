#pragma once

#include <string>
#include <vector>

#include "Score.h"

namespace sound {

// Speaks lines with the espeak-ng program and returns mono samples at kSampleRate, starting
// at the first sound (espeak-ng's leading silence is cut so that a line starts on time).
class SpeechSynthesiser {
public:
    explicit SpeechSynthesiser(std::string program) : program_(std::move(program)) {}

    // Throws std::runtime_error when espeak-ng cannot be run or gives no audio.
    std::vector<float> speak(const SpeechLine& line) const;

private:
    std::vector<std::uint8_t> runProgram(const std::vector<std::string>& arguments,
                                         const std::string& input) const;

    std::string program_;
};

}  // namespace sound
