#pragma once

#include "platform/core/Geometry.h"

namespace jigsy::board {

// `point` lies in `rect` grown by `margin` on every side, by the platform's containment
// rule (left and top edges inside, right and bottom edges outside).
bool isPointInsideRectWithMargin(const platform::Rect& rect, platform::Point point, int margin);

// How far outside a piece's frame a touch still picks it up: small puzzles get a wider
// margin, so that small fingers find their few pieces.
struct PickupMargin {
    int usual = 0;
    int fewPieces = 0;
    int fewPiecesAtMost = 0;  // a puzzle of this many pieces or fewer counts as small

    int forPieces(int nrOfPieces) const {
        return nrOfPieces <= fewPiecesAtMost ? fewPieces : usual;
    }
};

}  // namespace jigsy::board
