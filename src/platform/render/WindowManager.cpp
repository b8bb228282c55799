/*
 * Decides by a property on the X root window, and answers true without further checks when SDL
 * cannot describe the window or it is not an X11 one.
 */
#include "WindowManager.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

bool desktopHandlesFullscreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL refuses the query unless the version is filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        // An EWMH window manager names its check window on the root window.
        Display* display = info.info.x11.display;
        Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &remaining, &data);
        const bool found = status == Success && type == XA_WINDOW && count == 1 && data;
        // Xlib allocated the data, so it is freed here, after `found` has tested the pointer.
        if (data) XFree(data);
        return found;
    }
#endif
    return true;
}

}  // namespace platform
