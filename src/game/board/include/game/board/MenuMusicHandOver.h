#pragma once

#include "platform/ui/ViewController.h"

namespace jigsy::board {

// Asks the menu at the bottom of `board`'s navigation stack to restart its music 0.3 s
// later; the call is tied to the menu, which outlives the board. Nothing happens when the
// bottom screen plays no menu music.
void startMenuMusic(const platform::ViewController& board);

}  // namespace jigsy::board
