#pragma once

#include "game/character/CharacterCatalogue.h"

namespace jigsy::character {

// Where one piece lies loose (start) and where it belongs (place), as the top-left corner
// of its frame in screen points, per screen. Written by the character art generator from
// the same artwork the pieces are cut from (generated/CharacterPieceTable.inc).
struct PieceCoordinates {
    int puzzle;
    int piece;
    PerScreen<ScreenPoint> start;
    PerScreen<ScreenPoint> place;
};

// The coordinates of piece `piece` (from 1) of puzzle `puzzle`; throws std::out_of_range
// for a piece the puzzle does not have.
const PieceCoordinates& pieceCoordinates(int puzzle, int piece);

}  // namespace jigsy::character
