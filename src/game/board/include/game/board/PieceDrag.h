#pragma once

#include <functional>
#include <vector>

#include "game/sprites/PuzzlePiece.h"
#include "platform/core/Geometry.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace jigsy::board {

// The one piece a board lets a child drag: picking it up with a margin, bringing it to
// the front, following its finger, the snap, the four/five-finger drop and the let-go.
// The board keeps its pieces; this keeps only which one is held and where it came from.
class PieceDrag {
public:
    // What differs between the boards when a touch comes down.
    struct PickUp {
        int margin = 0;
        std::function<bool(const PuzzlePiece&)> isPlaced;
        // The size a lifted piece takes (its placed size), around its centre.
        std::function<platform::Size(const PuzzlePiece&)> liftedSize;
        // A placed piece under the touch (the touch goes on to the next piece); may be empty.
        std::function<void(PuzzlePiece&)> onPlacedPiece;
    };

    enum class Move {
        Ignored,  // no piece held, or its finger did not move
        Dropped,  // four or five fingers let go of the piece where it is
        Dragged,  // the piece follows its finger
        Snapped,  // the piece has reached its place: the board places it now
    };

    // A lone touch clears a hold whose touch was lost; while a piece is held, a further
    // finger does nothing. True when the touch may pick a piece up.
    bool mayPickUp(const platform::TouchEvent& event);

    // Goes through every touch of the event and, for each, through `pieces` in piece-number
    // order (not drawing order), and holds the first loose piece whose frame grown by the
    // margin contains the touch. Returns it, or null.
    PuzzlePiece* pickUp(const platform::TouchEvent& event, platform::View& boardView,
                        const std::vector<PuzzlePiecePtr>& pieces, const PickUp& rules);

    // Moves the held piece with its finger, then asks `snaps` whether it has reached its
    // place. `dropsOnFourFingers`: the iPad's four/five-finger drop.
    Move move(const platform::TouchSet& moved, platform::View& boardView, bool dropsOnFourFingers,
              const std::function<bool()>& snaps);

    // The held piece's finger lifted away from its place: the piece flies back to its start
    // frame in `flyBackDuration` seconds. True when it did (the board plays its bounce).
    bool letGo(const platform::TouchSet& ended, double flyBackDuration);

    // Lets go of the piece without moving it (the board is being left).
    void release();

    int isImageHold() const { return isImageHold_; }
    PuzzlePiece* touchedImage() const { return touchedImage_; }
    platform::Rect lastRectPosition() const { return lastRectPosition_; }

    // Position of `piece` in `pieces` (the size of `pieces` when it is not there).
    static int indexOf(const std::vector<PuzzlePiecePtr>& pieces, const PuzzlePiece* piece);

private:
    void hold(PuzzlePiece& piece, const platform::TouchPtr& touch, platform::View& boardView,
              platform::Size liftedSize);

    int isImageHold_ = 0;
    PuzzlePiece* touchedImage_ = nullptr;  // not owned: the board's pieces own themselves
    platform::Rect lastRectPosition_;
};

}  // namespace jigsy::board
