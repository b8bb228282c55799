#pragma once

#include <SDL.h>

namespace platform {

// Whether something on the desktop can make the window fullscreen when SDL asks: true on
// Wayland and other systems, and under X when a window manager of the EWMH kind runs. A
// bare X server (a kiosk, a test's private server) has none, and the window has to cover
// the display by itself.
bool desktopHandlesFullscreen(SDL_Window* window);

}  // namespace platform
