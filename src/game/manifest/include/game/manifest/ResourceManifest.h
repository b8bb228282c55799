#pragma once

#include <string>
#include <vector>

namespace jigsy {

// Every file name the game can ask its resource folder for, gathered from the same name
// tables the screens use. Each subsystem adds its own names here.
class ResourceManifest {
public:
    static std::vector<std::string> allFiles();
    // Names the game asks for on purpose knowing no file carries them.
    static std::vector<std::string> absentFiles();

    static std::vector<std::string> sharedPictures();
    static std::vector<std::string> sharedSounds();
};

}  // namespace jigsy
