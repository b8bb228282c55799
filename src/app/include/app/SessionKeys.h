#pragma once

#include "platform/core/Geometry.h"

struct SDL_KeyboardEvent;
struct SDL_MouseWheelEvent;

namespace app {

// What a key pressed in the game's window asks for.
enum class KeyCommand {
    none,
    toggleFullscreen,  // F11
    leaveFullscreen,   // Escape while fullscreen
    close,             // Alt+F4 (a window manager, if any, sends its own close instead);
                       // in kiosk mode Escape too
    toggleMute,        // M
};

// Kiosk mode stays fullscreen: F11 does nothing and Escape asks to close.
KeyCommand keyCommandFor(const SDL_KeyboardEvent& key, bool fullscreen, bool kiosk);

// The lines a wheel event scrolls, x to the right and y away from the user, as the system
// reports them (its natural-scrolling setting holds); fractions from a touchpad. Nothing
// for wheel events made up from touches.
platform::Point wheelLines(const SDL_MouseWheelEvent& wheel);

}  // namespace app
