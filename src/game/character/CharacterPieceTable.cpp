/*
 * Finds the coordinates of one piece by scanning a constant table, whose rows come from a
 * generated include, for the first matching puzzle and piece number.
 */
#include "game/character/CharacterPieceTable.h"

#include <stdexcept>
#include <string>

namespace jigsy::character {

namespace {

// clang-format off
constexpr PieceCoordinates kPieceCoordinates[] = {
#include "generated/CharacterPieceTable.inc"
};
// clang-format on

}  // namespace

// The reference points into the static table, so it stays valid for the whole run; an unknown pair
// throws.
const PieceCoordinates& pieceCoordinates(int puzzle, int piece) {
    for (const PieceCoordinates& row : kPieceCoordinates)
        if (row.puzzle == puzzle && row.piece == piece) return row;
    throw std::out_of_range("no piece " + std::to_string(piece) + " in character puzzle " +
                            std::to_string(puzzle));
}

}  // namespace jigsy::character
