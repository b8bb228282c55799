/*
 * Splits arguments into named options and positional words: "--out art" stores "art" under "out",
 * and a repeated option keeps its last value.
 */
#include "artkit/CommandLine.h"

#include <stdexcept>

namespace artkit {

const std::string& CommandLine::option(const std::string& name) const {
    const auto found = options.find(name);
    if (found == options.end()) throw std::runtime_error("missing --" + name);
    return found->second;
}

bool CommandLine::has(const std::string& name) const {
    return options.contains(name);
}

CommandLine parseCommandLine(int argc, char** argv, int firstWord) {
    CommandLine line;
    for (int i = firstWord; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("--")) {
            if (i + 1 >= argc) throw std::runtime_error(word + " needs a value");
            // Takes the next word whatever it looks like, so a value may itself begin with two
            // dashes.
            line.options[word.substr(2)] = argv[++i];
        } else {
            line.positional.push_back(word);
        }
    }
    return line;
}

}  // namespace artkit
