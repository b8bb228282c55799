#pragma once

#include <string>
#include <vector>

namespace jigsy::character {

// Every file the character puzzles ask the resource folder for, from the catalogue's own
// name tables, for the resource manifest.

// Full-colour pictures, silhouettes, pieces, backgrounds per device prefix, selection icons
// and the finales' pictures.
std::vector<std::string> characterPictures();
// Placing, success and finale sounds.
std::vector<std::string> characterSounds();
// The finales' own pictures: every frame of every finale, the props and the dark scene
// (per device prefix where the board loads the device's variant).
std::vector<std::string> finalePictures();
// Every sound a finale plays.
std::vector<std::string> finaleSounds();

// Finale file names.
std::string finaleFrameImage(int puzzle, int frame);  // "2_puzzle%d_%@_%d.png"
std::string carShineImage(int index);                 // "2_puzzle6_shine_%d.png", 0 to 3
std::string windowCrackImage(int index);              // "2_puzzle11_crack_%d.png", 2 to 4
std::string washedCarImage();                         // the clean car, "2_puzzle6_car_13.png"
std::string golfballGrassImage();                     // "2_puzzle12_grass.png"
std::string cutOutSceneImage(int puzzle);             // "2_puzzle%d_cutout.png", per device
std::string darkBackgroundImage(int puzzle);          // "2_puzzle%d_dark.png", per device

// The board's interface files, as paths in the resource folder ("ui/NAME.json").
std::vector<std::string> characterInterfaceFiles();

}  // namespace jigsy::character
