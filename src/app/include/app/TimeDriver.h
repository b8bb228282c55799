#pragma once

namespace app {

// Lets time pass for the script: on the virtual clock in exact steps, with a window in
// real time while the window keeps working.
class TimeDriver {
public:
    virtual ~TimeDriver() = default;
    // Lets `seconds` pass, delivering everything that falls due on the way. False when the
    // run should end early (the window was closed).
    virtual bool letTimePass(double seconds) = 0;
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
