#include "game/character/CharacterResources.h"

#include <algorithm>

#include "game/character/CharacterCatalogue.h"
#include "game/resources/SharedResources.h"

namespace jigsy::character {

std::vector<std::string> characterResources() {
    std::vector<std::string> names;
    for (const CharacterPuzzle& puzzle : kCharacterPuzzles) {
        names.push_back(fullColourImage(puzzle));
        names.push_back(silhouetteImage(puzzle, true));
        if (puzzle.number != kSingleSilhouettePuzzle)
            names.push_back(silhouetteImage(puzzle, false));
        for (int piece = 1; piece <= puzzle.nrOfPieces; ++piece)
            names.push_back(pieceImage(puzzle, piece));
        for (const std::string& prefix : res::devicePrefixes())
            names.push_back(prefix + "_" + backgroundImage(puzzle));
        names.push_back(menuIconImage(puzzle.number));
        names.push_back(std::string(puzzle.placingSound));
        if (!puzzle.successSound.empty()) names.push_back(std::string(puzzle.successSound));
    }
    for (const char* ui :
         {"GamePlayViewController_IP", "GamePlayViewController_iphone5", "GamePlayViewController"})
        names.push_back(std::string("ui/") + ui + ".json");
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace jigsy::character
