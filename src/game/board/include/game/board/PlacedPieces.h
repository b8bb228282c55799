#pragma once

#include <vector>

#include "game/sprites/PuzzlePiece.h"

namespace jigsy::board {

// A board's placed pieces ("completedImagesArray"), in the order they were placed: each
// is one of the board's pieces, and is there at most once.
bool isPlaced(const std::vector<PuzzlePiecePtr>& placed, const PuzzlePiece& piece);

// Appends `piece`, one of `pieces`, to `placed` unless it is there already.
void markPlaced(const std::vector<PuzzlePiecePtr>& pieces, std::vector<PuzzlePiecePtr>& placed,
                const PuzzlePiece& piece);

}  // namespace jigsy::board
