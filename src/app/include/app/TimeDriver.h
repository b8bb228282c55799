#pragma once

#include <functional>
#include <utility>

namespace app {

// Stands between a request to close the window and the closing (kiosk mode asks the
// parental gate first). It is handed the closing, to call at once, later or never.
using CloseGuard = std::function<void(const std::function<void()>& close)>;

// Lets time pass for the script: on the virtual clock in exact steps, with a window in
// real time while the window keeps working.
class TimeDriver {
public:
    virtual ~TimeDriver() = default;
    // Lets `seconds` pass, delivering everything that falls due on the way. False when the
    // run should end early (the window was closed).
    virtual bool letTimePass(double seconds) = 0;

    // Someone asks to close the window (its close button, Alt+F4, a script's `close`):
    // with a guard the guard decides, otherwise the run ends.
    void requestClose();
    void setCloseGuard(CloseGuard guard) { closeGuard_ = std::move(guard); }
    // Ends the run: from now on letTimePass returns false.
    void close() { closed_ = true; }
    bool isClosed() const { return closed_; }

private:
    CloseGuard closeGuard_;
    bool closed_ = false;
};

// Headless: advances the virtual clock in steps of at most `kStep`, running the main loop
// up to each step and letting other threads' loops catch up before the next. HTTP requests
// in flight are waited for (in real time) before each step: the network takes no virtual time.
class VirtualTimeDriver final : public TimeDriver {
public:
    static constexpr double kStep = 1.0 / 60.0;
    bool letTimePass(double seconds) override;
};

}  // namespace app
