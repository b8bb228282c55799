// Writes the resource folder's table of sound durations: for each sound file given, its size
// in bytes and the seconds of one pass through it, decoded exactly as the game's players
// decode it when a file is not in the table. The game then knows every duration at start
// without decoding anything.
//
// usage: jigsy_sound_durations OUTPUT.json SOUND_FILE...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/media/AudioSystem.h"
#include "platform/store/Paths.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: jigsy_sound_durations OUTPUT.json SOUND_FILE...\n", stderr);
        return 2;
    }
    platform::AudioSystem::startHeadless();
    nlohmann::json table = nlohmann::json::object();
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        std::error_code error;
        const uintmax_t bytes = std::filesystem::file_size(path, error);
        std::optional<double> seconds = platform::AudioSystem::decodedDuration(path);
        if (error || !seconds) {
            std::fprintf(stderr, "jigsy_sound_durations: cannot decode %s\n", path.c_str());
            return 1;
        }
        table[platform::baseName(path)] = {{"bytes", bytes}, {"seconds", *seconds}};
    }
    // Doubles are written with as many digits as they need to read back exactly.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << table.dump(1) << "\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "jigsy_sound_durations: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
