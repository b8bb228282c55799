#pragma once

#include <string>
#include <vector>

namespace jigsy::scene {

// Every file the scene puzzles ask the resource folder for, from the catalogue's own
// name tables: backgrounds per device prefix, the three pictures of every piece, the
// selection icons, the pieces' sounds, the board's own sounds and its interface files.
std::vector<std::string> sceneResources();

}  // namespace jigsy::scene
