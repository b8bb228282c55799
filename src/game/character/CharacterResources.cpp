/*
 * Builds the file names that the character puzzles need, by walking the puzzle catalogue and each
 * puzzle's finale entry. The small naming functions each form one name, and the list functions
 * call them, so a naming change reaches the lists by itself. The finale lists are complete in
 * themselves and are merged into the full picture and sound lists. Those lists are returned sorted
 * and without repeats, so the walks may add a name more than once.
 */
#include "game/character/CharacterResources.h"

#include <algorithm>

#include "game/character/CharacterCatalogue.h"
#include "game/character/CharacterFinaleTable.h"
#include "game/resources/SharedResources.h"

namespace jigsy::character {

namespace {

// The sort is needed for more than order: std::unique drops only neighbouring repeats, so equal
// names must first stand side by side.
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
        // Pieces are numbered from 1, the last number included: a puzzle with nrOfPieces 4 adds
        // pieces 1, 2, 3 and 4.
        for (int piece = 1; piece <= puzzle.nrOfPieces; ++piece)
            names.push_back(pieceImage(puzzle, piece));
        for (const std::string& prefix : res::devicePrefixes())
            names.push_back(prefix + "_" + backgroundImage(puzzle));
        names.push_back(menuIconImage(puzzle.number));
    }
    // The loop keeps the returned temporary vector alive until it ends, so its strings can be
    // moved out instead of copied.
    for (std::string& name : finalePictures())
        names.push_back(std::move(name));
    return sortedUnique(std::move(names));
}

std::vector<std::string> characterSounds() {
    std::vector<std::string> names;
    for (const CharacterPuzzle& puzzle : kCharacterPuzzles) {
        names.push_back(std::string(puzzle.placingSound));
        // The success sound is optional and an empty one is left out, while the placing sound is
        // added unconditionally.
        if (!puzzle.successSound.empty()) names.push_back(std::string(puzzle.successSound));
    }
    for (std::string& name : finaleSounds())
        names.push_back(std::move(name));
    return sortedUnique(std::move(names));
}

// Takes the puzzle's number and name pattern from the catalogue, so frame 13 of puzzle 6 gives
// "2_puzzle6_", the pattern, then "_13.png".
std::string finaleFrameImage(int puzzle, int frame) {
    const CharacterPuzzle& p = characterPuzzle(puzzle);
    return "2_puzzle" + std::to_string(p.number) + "_" + std::string(p.namePattern) + "_" +
           std::to_string(frame) + ".png";
}

std::string carShineImage(int index) {
    return "2_puzzle6_shine_" + std::to_string(index) + ".png";
}

std::string windowCrackImage(int index) {
    return "2_puzzle11_crack_" + std::to_string(index) + ".png";
}

std::string washedCarImage() {
    return finaleFrameImage(6, 13);
}

std::string golfballGrassImage() {
    return "2_puzzle12_grass.png";
}

// The name has no device prefix; finalePictures puts one in front for each device. The dark
// background works the same way.
std::string cutOutSceneImage(int puzzle) {
    return "2_puzzle" + std::to_string(puzzle) + "_cutout.png";
}

std::string darkBackgroundImage(int puzzle) {
    return "2_puzzle" + std::to_string(puzzle) + "_dark.png";
}

std::vector<std::string> finalePictures() {
    std::vector<std::string> names;
    for (const CharacterPuzzle& puzzle : kCharacterPuzzles) {
        const CharacterFinale& finale = characterFinale(puzzle.number);
        for (int frame : finale.frames)
            names.push_back(finaleFrameImage(puzzle.number, frame));
        if (finale.golfballFlight)
            for (int frame : kGolfballFlightFrames)
                names.push_back(finaleFrameImage(puzzle.number, frame));
        // The switch has no default, so a new kind of prop adds no picture to the list until it
        // gets a case here.
        for (FinaleProp prop : finale.props) {
            switch (prop) {
                case FinaleProp::CarShine:
                    for (int i = 0; i <= 3; ++i)
                        names.push_back(carShineImage(i));
                    break;
                case FinaleProp::WashedCar:
                    names.push_back(washedCarImage());
                    break;
                case FinaleProp::WindowCrack:
                    // The crack pictures listed are numbered 2 to 4, whereas the shine pictures
                    // above start at 0.
                    for (int i = 2; i <= 4; ++i)
                        names.push_back(windowCrackImage(i));
                    break;
                case FinaleProp::GolfballGrass:
                    names.push_back(golfballGrassImage());
                    break;
                case FinaleProp::CutOutScene:
                    for (const std::string& prefix : res::devicePrefixes())
                        names.push_back(prefix + "_" + cutOutSceneImage(puzzle.number));
                    break;
            }
        }
        // A script that darkens the scene twice adds the same names twice; the final sortedUnique
        // reduces them to one per device.
        for (const FinaleScriptStep& step : finale.script)
            if (step.step == FinaleStep::DarkenScene)
                for (const std::string& prefix : res::devicePrefixes())
                    names.push_back(prefix + "_" + darkBackgroundImage(puzzle.number));
    }
    return sortedUnique(std::move(names));
}

std::vector<std::string> finaleSounds() {
    // The golf ball sounds go in first, whatever the finales hold; unlike the flight frames, they
    // do not depend on golfballFlight.
    std::vector<std::string> names{std::begin(kGolfballSounds), std::end(kGolfballSounds)};
    for (const CharacterPuzzle& puzzle : kCharacterPuzzles) {
        const CharacterFinale& finale = characterFinale(puzzle.number);
        if (finale.startSound) names.emplace_back(finale.startSound->file);
        for (const FinaleScriptStep& step : finale.script)
            if (step.step == FinaleStep::PlaySound) names.emplace_back(step.sound.file);
    }
    return sortedUnique(std::move(names));
}

// A fixed list of distinct names, returned in the order written here, without sorting.
std::vector<std::string> characterInterfaceFiles() {
    return {"ui/GamePlayViewController.json", "ui/GamePlayViewController_IP.json",
            "ui/GamePlayViewController_iphone5.json"};
}

}  // namespace jigsy::character
