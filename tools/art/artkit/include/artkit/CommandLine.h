#pragma once

#include <map>
#include <string>
#include <vector>

namespace artkit {

// The words after an art generator's command: `--name value` options and plain words.
struct CommandLine {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    // Throws std::runtime_error when the option is missing.
    const std::string& option(const std::string& name) const;
    bool has(const std::string& name) const;
};

// Parses argv from firstWord on (the generators' argv[1] is their command). Throws
// std::runtime_error for an option without a value.
CommandLine parseCommandLine(int argc, char** argv, int firstWord = 2);

}  // namespace artkit
