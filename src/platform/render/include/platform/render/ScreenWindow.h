#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/media/Image.h"
#include "platform/render/Letterbox.h"

namespace platform {

class View;

// The desktop window that shows the logical screen, drawn at the output's real pixel size
// (sharp on high-density displays) and centred with bars in the colours of the screen's
// edges. Uses an accelerated renderer when there is one and the software renderer
// otherwise or on request (SDL_RENDER_DRIVER=software forces it too). Resizable down to
// half the screen; fullscreen on request, with a window manager or without one.
class ScreenWindow {
public:
    struct Settings {
        std::string title = "Jigsy";
        Size screenPoints{1024, 768};
        // Window pixels per point at the start (the device's screen scale), reduced when
        // the display is smaller.
        float initialScale = 1;
        // The size to open at instead (the one of the last run), in window coordinates;
        // kept within the display.
        std::optional<Size> windowSize;
        bool fullscreen = false;
        // Draw without the graphics card even when it could.
        bool softwareRenderer = false;
        // The window's icon in the window list and task bar; none keeps the system's.
        ImagePtr icon;
    };

    // Null, with `error` set, when no window can be made: no display (and none asked for
    // with SDL_VIDEODRIVER), or no way to draw.
    static std::unique_ptr<ScreenWindow> open(const Settings& settings, std::string& error);
    ~ScreenWindow();
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    // The id that the windowing system's events carry for this window.
    uint32_t windowId() const;
    bool isFullscreen() const;
    void setFullscreen(bool fullscreen);
    bool isAccelerated() const;
    // The window's size when not fullscreen (the one to remember), in window coordinates.
    Size windowedSize() const;

    // Placement of the screen in the window's current pixels.
    Letterbox letterbox() const;
    // Screen point under a window position (the windowing system's coordinates, which may
    // differ from pixels on high-density displays) or under a position given as fractions
    // of the window's width and height (touchscreens).
    Point pointAtWindowPosition(float x, float y) const;
    Point pointAtWindowFraction(float x, float y) const;

    // Draws the view tree as it looks at `time` and shows it, where it differs from the frame
    // shown; false when nothing differs (nothing is drawn then).
    bool present(View& root, double time);
    // The window's pixels are gone or stale (exposed, resized, restored): the next frame is
    // drawn whole.
    void invalidate();
    // Frames drawn and shown since the window opened.
    uint64_t framesPresented() const { return framesPresented_; }
    // Output pixels drawn and sent to the display by those frames.
    uint64_t pixelsDrawn() const { return pixelsDrawn_; }

    struct Parts;

private:
    explicit ScreenWindow(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
    uint64_t framesPresented_ = 0;
    uint64_t pixelsDrawn_ = 0;
};

}  // namespace platform
