#pragma once

#include <cstdio>
#include <string>

#include "app/ScreenshotWriter.h"
#include "app/Script.h"
#include "app/TimeDriver.h"

namespace platform {
class Window;
}

namespace app {

// Plays a parsed script against the window: touches go to the window's touch delivery,
// waits to the time driver, dumps and screenshots are taken of the window.
class ScriptRunner {
public:
    enum class Outcome { finished, quit, stopped, failed };

    ScriptRunner(platform::Window& window, TimeDriver& time, std::FILE* dumpOutput = stdout);

    // Runs every command in order. `finished`: the script ended; `quit`: a quit command;
    // `stopped`: the time driver ended the run (window closed); `failed`: a command could
    // not be done (error() names the line).
    Outcome run(const Script& script);
    const std::string& error() const { return error_; }

    // Seconds between the moves of a drag, and between the down and up of a tap.
    static constexpr double kTouchStep = 1.0 / 60.0;

private:
    Outcome perform(const ScriptAction& action, int line);
    bool drag(const command::Drag& drag);
    bool dump(const std::string& path, std::string& error);

    platform::Window& window_;
    TimeDriver& time_;
    std::FILE* dumpOutput_;
    ScreenshotWriter screenshots_;
    std::string error_;
};

}  // namespace app
