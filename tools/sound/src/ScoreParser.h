#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "Score.h"

namespace sound {

// A mistake in a score, reported as "file:line: message".
class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the text score format described in assets/README.md ("Sounds"). `includeRoot` is the
// folder that `include` lines are relative to.
class ScoreParser {
public:
    static Score parseFile(const std::filesystem::path& path,
                           const std::filesystem::path& includeRoot);
    // For tests: parses text as if it were a file of the given name.
    static Score parseText(const std::string& text, const std::string& name,
                           const std::filesystem::path& includeRoot);
};

}  // namespace sound
