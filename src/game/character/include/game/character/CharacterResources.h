#pragma once

#include <string>
#include <vector>

namespace jigsy::character {

// Every file the character puzzles ask the resource folder for, from the catalogue's own
// name tables, for the resource manifest.

// Full-colour pictures, silhouettes, pieces, backgrounds per device prefix, selection icons.
std::vector<std::string> characterPictures();
// Placing and success sounds.
std::vector<std::string> characterSounds();
// The board's interface files, as paths in the resource folder ("ui/NAME.json").
std::vector<std::string> characterInterfaceFiles();

}  // namespace jigsy::character
