#include "game/character/CharacterResources.h"

#include <algorithm>

#include "game/character/CharacterCatalogue.h"
#include "game/resources/SharedResources.h"

namespace jigsy::character {

namespace {

std::vector<std::string> sortedUnique(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::vector<std::string> characterPictures() {
    std::vector<std::string> names;
    for (const CharacterPuzzle& puzzle : kCharacterPuzzles) {
        names.push_back(fullColourImage(puzzle));
        names.push_back(silhouetteImage(puzzle, true));
        names.push_back(silhouetteImage(puzzle, false));
        for (int piece = 1; piece <= puzzle.nrOfPieces; ++piece)
            names.push_back(pieceImage(puzzle, piece));
        for (const std::string& prefix : res::devicePrefixes())
            names.push_back(prefix + "_" + backgroundImage(puzzle));
        names.push_back(menuIconImage(puzzle.number));
    }
    return sortedUnique(std::move(names));
}

std::vector<std::string> characterSounds() {
    std::vector<std::string> names;
    for (const CharacterPuzzle& puzzle : kCharacterPuzzles) {
        names.push_back(std::string(puzzle.placingSound));
        if (!puzzle.successSound.empty()) names.push_back(std::string(puzzle.successSound));
    }
    return sortedUnique(std::move(names));
}

std::vector<std::string> characterInterfaceFiles() {
    return {"ui/GamePlayViewController.json", "ui/GamePlayViewController_IP.json",
            "ui/GamePlayViewController_iphone5.json"};
}

}  // namespace jigsy::character
