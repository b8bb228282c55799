// The automation script parser and the command-line parser: any text or argument list is
// understood or refused with a message, never a crash or an undefined conversion.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    app::parseScript(text);

    // The same bytes as a command line: arguments separated by NUL bytes.
    std::vector<std::string> arguments;
    std::string current;
    for (char c : text) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    arguments.push_back(current);
    app::parseOptions(arguments);
    return 0;
}
