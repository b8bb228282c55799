#pragma once

#include <string>
#include <vector>

namespace jigsy::character {

// Every file the character puzzles ask the resource folder for, from the catalogue's own
// name tables: pictures (full-colour, silhouettes, pieces, backgrounds per device prefix,
// selection icons) and the board's sounds and interface files.
std::vector<std::string> characterResources();

}  // namespace jigsy::character
