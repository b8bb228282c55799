#pragma once

#include <string>

namespace jigsy::board {

// Sounds that overlap every other sound: each plays on a fresh player, which the shared
// Utils object holds until it has played to its end. Leaving a board does not stop them.
// Safe on any thread.
class OneShotPlayer {
public:
    OneShotPlayer() = delete;
    // Nothing happens for an empty name or a file missing from the resource folder.
    static void play(const std::string& name, float volume = 1.0f);
};

}  // namespace jigsy::board
