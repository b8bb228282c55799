#pragma once

namespace jigsy {

// The menu screen at the bottom of the navigation stack, which restarts its music when a
// puzzle is left.
class MenuMusicPlayer {
public:
    virtual ~MenuMusicPlayer() = default;
    virtual void playMenuMusic() = 0;
};

}  // namespace jigsy
