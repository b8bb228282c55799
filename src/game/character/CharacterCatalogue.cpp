/*
 * Looks up a character puzzle by number and builds its image file names from that number and, for
 * most, its name pattern.
 */
#include "game/character/CharacterCatalogue.h"

#include <stdexcept>

namespace jigsy::character {

const CharacterPuzzle& characterPuzzle(int number) {
    if (number < 1 || number > kPuzzleCount)
        throw std::out_of_range("no character puzzle " + std::to_string(number));
    // Puzzle numbers start at 1 and table entries at 0, so puzzle 1 is entry 0.
    return kCharacterPuzzles[static_cast<std::size_t>(number - 1)];
}

double pieceShrink(const CharacterPuzzle& puzzle, int piece, Screen screen) {
    if (puzzle.number == kElephantPuzzle && (piece == 3 || piece == 4))
        return kElephantLargePieceShrink[screen];
    return puzzle.shrink[screen];
}

namespace {

std::string prefix(const CharacterPuzzle& puzzle) {
    return "2_puzzle" + std::to_string(puzzle.number) + "_" + std::string(puzzle.namePattern);
}

}  // namespace

std::string fullColourImage(const CharacterPuzzle& puzzle) {
    return prefix(puzzle) + "_1.png";
}

std::string silhouetteImage(const CharacterPuzzle& puzzle, bool thin) {
    // This one puzzle has a single silhouette file, so `thin` makes no difference for it.
    if (puzzle.number == kSingleSilhouettePuzzle) return prefix(puzzle) + "_0_1.png";
    return prefix(puzzle) + (thin ? "_0.png" : "_0_3.png");
}

std::string pieceImage(const CharacterPuzzle& puzzle, int piece) {
    // No underscore separates pattern and piece: with the pattern abc, piece 3 of puzzle 2 is
    // 2_puzzle2_abc3.png.
    return prefix(puzzle) + std::to_string(piece) + ".png";
}

std::string backgroundImage(const CharacterPuzzle& puzzle) {
    return "2_puzzle" + std::to_string(puzzle.number) + "_background.png";
}

std::string menuIconImage(int number) {
    return "2_menuicon_puzzle" + std::to_string(number) + ".png";
}

}  // namespace jigsy::character
