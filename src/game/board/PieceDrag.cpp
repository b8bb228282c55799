/*
 * Follows one piece from touch to release. mayPickUp decides whether a touch may start a drag,
 * pickUp finds the piece and holds it, move carries it along, and letGo sends it home.
 * isImageHold_ says whether a drag is running, while touchedImage_ still names the last piece
 * after a snap, a drop or a fly-back, until release clears it.
 */
#include "game/board/PieceDrag.h"

#include <algorithm>

#include "game/board/BoardGeometry.h"
#include "game/board/FlyBack.h"
#include "game/board/FourFingerDrop.h"
#include "game/board/PickUpRule.h"

namespace jigsy::board {

bool PieceDrag::mayPickUp(const platform::TouchEvent& event) {
    // A lone touch starts afresh, clearing a hold left from before; with more touches down, a held
    // piece blocks another pick-up.
    if (event.allTouches().size() == 1)
        isImageHold_ = 0;
    else if (isImageHold_)
        return false;
    isImageHold_ = 0;
    return true;
}

PuzzlePiece* PieceDrag::pickUp(const platform::TouchEvent& event, platform::View& boardView,
                               const std::vector<PuzzlePiecePtr>& pieces, const PickUp& rules) {
    for (const platform::TouchPtr& touch : event.allTouches()) {
        const platform::Point location = touch->locationInView(&boardView);
        // The first match in list order wins, whatever is drawn on top.
        for (const PuzzlePiecePtr& piece : pieces) {
            if (!isPointInsideRectWithMargin(piece->frame(), location, rules.margin)) continue;
            const platform::Point center = piece->center();
            // Keeps the grabbed spot under the finger: a touch at (110, 95) on a piece centred on
            // (100, 100) stores (10, -5), and a later touch at (210, 195) puts the centre at (200,
            // 200).
            piece->setTouchedPositionRelativCenter({location.x - center.x, location.y - center.y});
            if (rules.isPlaced(*piece)) {
                if (rules.onPlacedPiece) rules.onPlacedPiece(*piece);
                // A placed piece stays put, but the search goes on, so a loose piece under the
                // same touch can still be picked up.
                continue;
            }
            hold(*piece, touch, boardView, rules.liftedSize(*piece));
            return piece.get();
        }
    }
    return nullptr;
}

void PieceDrag::hold(PuzzlePiece& piece, const platform::TouchPtr& touch, platform::View& boardView,
                     platform::Size liftedSize) {
    touchedImage_ = &piece;
    piece.setAssociatedTouch(touch);
    isImageHold_ = 1;
    // Drawn above every other piece while it is dragged.
    boardView.bringSubviewToFront(&piece);
    // Saved before the resize, so flying back restores the unlifted size as well as the place. The
    // resize keeps the centre, so the stored touch offset still holds.
    lastRectPosition_ = piece.frame();
    resizeKeepingCenter(piece, liftedSize);
}

PieceDrag::Move PieceDrag::move(const platform::TouchSet& moved, platform::View& boardView,
                                bool dropsOnFourFingers, const std::function<bool()>& snaps) {
    if (dropsOnFourFingers && isFourOrFiveFingerMove(moved)) {
        isImageHold_ = 0;
        return Move::Dropped;
    }
    if (!isImageHold_ || !touchedImage_) return Move::Ignored;
    for (const platform::TouchPtr& touch : moved) {
        // Other fingers don't steer the piece.
        if (touch.get() != touchedImage_->associatedTouch()) continue;
        const platform::Point location = touch->locationInView(&boardView);
        const platform::Point offset = touchedImage_->touchedPositionRelativCenter();
        touchedImage_->setCenter({location.x - offset.x, location.y - offset.y});
        // Asked only after the piece has moved, so the test sees its new centre.
        if (!snaps()) return Move::Dragged;
        isImageHold_ = 0;
        return Move::Snapped;
    }
    return Move::Ignored;
}

bool PieceDrag::letGo(const platform::TouchSet& ended, double flyBackDuration) {
    // After a snap or a drop the hold is already cleared, so lifting the finger does not send the
    // piece back.
    if (!isImageHold_ || !touchedImage_) return false;
    if (!ended.contains(touchedImage_->associatedTouch())) return false;
    flyBack(*touchedImage_, lastRectPosition_, flyBackDuration);
    isImageHold_ = 0;
    return true;
}

void PieceDrag::release() {
    touchedImage_ = nullptr;
    isImageHold_ = 0;
}

int PieceDrag::indexOf(const std::vector<PuzzlePiecePtr>& pieces, const PuzzlePiece* piece) {
    const auto held = std::find_if(pieces.begin(), pieces.end(),
                                   [&](const PuzzlePiecePtr& p) { return p.get() == piece; });
    // A piece not in the list gives the list's size, for example 12 for 12 pieces, so check the
    // result before using it as an index.
    return static_cast<int>(held - pieces.begin());
}

}  // namespace jigsy::board
