/*
 * Plays a parsed script against a window, one command after another. Touches go to the window,
 * waiting goes through the time driver, and screenshots and dumps are written out. The run goes on
 * only while a command's outcome is finished; quit, failed or stopped ends it and is handed to the
 * caller. Failed comes with a message in error_ that names the script line.
 */
#include "app/ScriptRunner.h"

#include <cmath>

#include "app/ViewTreeDump.h"
#include "platform/core/Clock.h"
#include "platform/store/FileAccess.h"
#include "platform/ui/Window.h"

namespace app {

namespace {

platform::TouchPhase toPhase(command::TouchPhase phase) {
    switch (phase) {
        case command::TouchPhase::down:
            return platform::TouchPhase::Began;
        case command::TouchPhase::move:
            return platform::TouchPhase::Moved;
        case command::TouchPhase::up:
            break;
    }
    return platform::TouchPhase::Ended;
}

// A straight line between the two points: from x 10 to x 30, a fraction of 0.25 gives 15.
platform::Point between(platform::Point from, platform::Point to, double fraction) {
    return {static_cast<float>(from.x + (to.x - from.x) * fraction),
            static_cast<float>(from.y + (to.y - from.y) * fraction)};
}

}  // namespace

ScriptRunner::ScriptRunner(platform::Window& window, TimeDriver& time, std::FILE* dumpOutput)
    : window_(window), time_(time), dumpOutput_(dumpOutput) {}

ScriptRunner::Outcome ScriptRunner::run(const Script& script) {
    for (const auto& command : script.commands) {
        Outcome outcome = perform(command.action, command.line);
        if (outcome != Outcome::finished) return outcome;
    }
    return Outcome::finished;
}

// Two things decide the outcome: a filled error means failed, and it is looked at before
// keepGoing, which turns false when time may not go on and then means stopped.
ScriptRunner::Outcome ScriptRunner::perform(const ScriptAction& action, int line) {
    std::string error;
    bool keepGoing = true;
    if (auto* wait = std::get_if<command::Wait>(&action)) {
        keepGoing = time_.letTimePass(wait->seconds);
    } else if (auto* touch = std::get_if<command::Touch>(&action)) {
        std::vector<platform::Window::TouchPoint> points;
        for (const command::TouchPoint& point : touch->touches)
            points.push_back({point.id, point.point});
        window_.sendTouches(toPhase(touch->phase), points);
    } else if (auto* cancel = std::get_if<command::Cancel>(&action)) {
        window_.cancelTouch(cancel->id);
    } else if (auto* tap = std::get_if<command::Tap>(&action)) {
        window_.sendTouch(1, platform::TouchPhase::Began, tap->point);
        keepGoing = time_.letTimePass(kTouchStep);
        if (keepGoing) window_.sendTouch(1, platform::TouchPhase::Ended, tap->point);
    } else if (auto* dragCommand = std::get_if<command::Drag>(&action)) {
        keepGoing = drag(*dragCommand);
    } else if (auto* screenshot = std::get_if<command::Screenshot>(&action)) {
        // The result can be ignored, because write fills error whenever it fails; the same holds
        // for dump below.
        screenshots_.write(window_, platform::Clock::now(), screenshot->path, error);
    } else if (auto* dumpCommand = std::get_if<command::Dump>(&action)) {
        dump(dumpCommand->path, error);
    } else if (std::holds_alternative<command::Quit>(action)) {
        return Outcome::quit;
    } else if (std::holds_alternative<command::Close>(action)) {
        time_.requestClose();
        // The request alone does not end the run; it stops only if the driver counts as closed
        // afterwards.
        keepGoing = !time_.isClosed();
    }
    if (!error.empty()) {
        error_ = "line " + std::to_string(line) + ": " + error;
        return Outcome::failed;
    }
    return keepGoing ? Outcome::finished : Outcome::stopped;
}

bool ScriptRunner::drag(const command::Drag& drag) {
    window_.sendTouch(1, platform::TouchPhase::Began, drag.from);
    // Rounds up, so a drag of 2.5 steps makes 3 moves, and the time is then split evenly to keep
    // the total at drag.seconds. The small subtraction keeps a rounding error such as
    // 3.0000000000001 from adding a fourth move. A duration of zero still gets one move.
    const long moves = std::max(1L, static_cast<long>(std::ceil(drag.seconds / kTouchStep - 1e-9)));
    for (long i = 1; i <= moves; ++i) {
        // Time passes before each move, so the last move comes when the full duration is over.
        if (!time_.letTimePass(drag.seconds / static_cast<double>(moves))) return false;
        window_.sendTouch(1, platform::TouchPhase::Moved,
                          between(drag.from, drag.to, static_cast<double>(i) / moves));
    }
    window_.sendTouch(1, platform::TouchPhase::Ended, drag.to);
    return true;
}

bool ScriptRunner::dump(const std::string& path, std::string& error) {
    std::string json = dumpViewTree(window_, platform::Clock::now()) + "\n";
    if (path == "-") {
        // The flush is part of the check: output is usually buffered, so a write error may show
        // only there.
        if (std::fputs(json.c_str(), dumpOutput_) < 0 || std::fflush(dumpOutput_) != 0) {
            error = "cannot write the dump to standard output";
            return false;
        }
        return true;
    }
    if (!platform::writeFileAtomically(path, json)) {
        error = "cannot write the dump " + path;
        return false;
    }
    return true;
}

}  // namespace app
