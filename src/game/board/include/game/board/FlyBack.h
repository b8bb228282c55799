#pragma once

#include "platform/core/Geometry.h"
#include "platform/ui/View.h"

namespace jigsy::board {

// Animates `piece`, from where it is now, back to `frame` (its start place and size) in
// `duration` seconds.
void flyBack(platform::View& piece, const platform::Rect& frame, double duration);

}  // namespace jigsy::board
