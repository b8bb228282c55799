#include "app/SessionKeys.h"

#include <SDL.h>

namespace app {

KeyCommand keyCommandFor(const SDL_KeyboardEvent& key, bool fullscreen, bool kiosk) {
    if (key.repeat) return KeyCommand::none;
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool otherModifier = (mod & (KMOD_CTRL | KMOD_GUI | KMOD_ALT)) != 0;
    if (sym == SDLK_F4 && alt) return KeyCommand::close;
    if (otherModifier) return KeyCommand::none;
    if (sym == SDLK_m) return KeyCommand::toggleMute;
    if (sym == SDLK_ESCAPE) {
        if (kiosk) return KeyCommand::close;
        return fullscreen ? KeyCommand::leaveFullscreen : KeyCommand::none;
    }
    if (sym == SDLK_F11 && !kiosk) return KeyCommand::toggleFullscreen;
    return KeyCommand::none;
}

platform::Point wheelLines(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID) return {};
    // Old drivers fill only the whole lines.
    const float x = wheel.preciseX != 0 ? wheel.preciseX : static_cast<float>(wheel.x);
    const float y = wheel.preciseY != 0 ? wheel.preciseY : static_cast<float>(wheel.y);
    // Taken as reported (not flipped back): with "natural scrolling" the content follows
    // the fingers, as the person chose.
    return {x, y};
}

}  // namespace app
