/*
 * Sends a piece back to a given frame as one animation block.
 */
#include "game/board/FlyBack.h"

#include "platform/ui/Animation.h"

namespace jigsy::board {

void flyBack(platform::View& piece, const platform::Rect& frame, double duration) {
    platform::ViewAnimation::begin("flyBack");
    platform::ViewAnimation::setDuration(duration);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    // Must stand between begin and commit to be animated; position and size change together.
    piece.setFrame(frame);
    platform::ViewAnimation::commit();
}

}  // namespace jigsy::board
