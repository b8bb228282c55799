#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "app/FrameTouches.h"
#include "app/TimeDriver.h"
#include "app/TouchIds.h"
#include "app/WindowState.h"

union SDL_Event;

namespace platform {
class ScreenWindow;
class Window;
}  // namespace platform

namespace app {

// The screen in a desktop window, in real time: waits for input with a time-out up to the
// main run loop's next due work (so an idle screen uses no processor time), runs the due
// work, and redraws when something visible changed or an animation runs. The mouse is
// touch 1; touchscreen fingers are numbered as they go down, and the fingers that went down,
// moved or lifted between two frames reach the screen as one event each. The mouse wheel
// and touchpad scrolling scroll the scroll view under the pointer. F11 toggles fullscreen,
// Escape leaves it, M toggles muting; closing the window or Alt+F4 ends the run (through
// the close guard when one is set). The window carries the game's icon.
class WindowSession final : public TimeDriver {
public:
    struct Settings {
        bool fullscreen = false;
        // Draw without the graphics card.
        bool softwareRenderer = false;
        // How the last run left the window: its size is the one to open at.
        std::optional<WindowState> lastRun;
    };

    // Null, with `error` set, when no window can be opened.
    static std::unique_ptr<WindowSession> open(platform::Window& screen, const Settings& settings,
                                               std::string& error);
    ~WindowSession() override;

    // Runs until the window is closed.
    void runUntilClosed();
    // Script waits: runs in real time for `seconds`; false once the window was closed.
    bool letTimePass(double seconds) override;
    // Kiosk mode: the window stays fullscreen and Escape asks to close.
    void setKiosk(bool kiosk) { kiosk_ = kiosk; }
    // What the M key does.
    void setMuteToggle(std::function<void()> toggle) { muteToggle_ = std::move(toggle); }
    // Frames drawn and presented since the window opened.
    uint64_t framesPresented() const;
    // How the window is now, for the next run.
    WindowState windowState() const;

    // Longest time between frames while something animates.
    static constexpr double kFrameInterval = 1.0 / 60.0;
    // A script that fell further behind than this (a long first frame, a stalled machine)
    // starts its next wait from now instead of racing to catch up.
    static constexpr double kScriptSlack = 1.0;

private:
    WindowSession(platform::Window& screen, std::unique_ptr<platform::ScreenWindow> window);
    // Runs the loop until clock time `deadline`; false when the window was closed.
    bool runUntil(double deadline);
    void waitForEvents(double seconds);
    void handlePendingEvents();
    void handle(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handleWheel(const SDL_Event& event);
    void redrawIfDue(double now);
    // When the next frame is due: +infinity while nothing changes.
    double nextFrameTime() const;

    platform::Window& screen_;
    std::unique_ptr<platform::ScreenWindow> window_;
    TouchIds touchIds_;
    FrameTouches fingers_;
    uint32_t wakeEventType_ = 0;
    std::shared_ptr<std::atomic<bool>> wakePending_;
    bool kiosk_ = false;
    std::function<void()> muteToggle_;
    bool dirty_ = true;
    uint64_t drawnChangeCount_ = 0;
    // When the last frame started: the clock time it showed.
    double lastFrameTime_ = -1;
    // Where the script's waits have got to on the clock.
    double scriptTime_ = -std::numeric_limits<double>::infinity();
};

}  // namespace app
