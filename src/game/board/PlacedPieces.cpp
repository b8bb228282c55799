/*
 * Keeps the list of placed pieces, telling pieces apart by address and not by content.
 */
#include "game/board/PlacedPieces.h"

#include <algorithm>

namespace jigsy::board {

namespace {

auto isThe(const PuzzlePiece& piece) {
    return [&piece](const PuzzlePiecePtr& p) { return p.get() == &piece; };
}

}  // namespace

bool isPlaced(const std::vector<PuzzlePiecePtr>& placed, const PuzzlePiece& piece) {
    return std::any_of(placed.begin(), placed.end(), isThe(piece));
}

void markPlaced(const std::vector<PuzzlePiecePtr>& pieces, std::vector<PuzzlePiecePtr>& placed,
                const PuzzlePiece& piece) {
    const auto held = std::find_if(pieces.begin(), pieces.end(), isThe(piece));
    // The shared pointer is copied from the board's own list; a piece missing there is ignored,
    // and one already placed is not added twice.
    if (held != pieces.end() && !isPlaced(placed, piece)) placed.push_back(*held);
}

}  // namespace jigsy::board
