#pragma once

#include <cstddef>

#include <string>
#include <variant>
#include <vector>

#include "platform/core/Geometry.h"

namespace app {

namespace command {
struct Wait {
    double seconds;
};
enum class TouchPhase { down, move, up };
struct TouchPoint {
    int id;
    platform::Point point;
};
// One or more touches that go down, move or lift together, in one event.
struct Touch {
    TouchPhase phase;
    std::vector<TouchPoint> touches;
};
struct Cancel {
    int id;
};
struct Tap {
    platform::Point point;
};
struct Drag {
    platform::Point from;
    platform::Point to;
    double seconds;
};
struct Screenshot {
    std::string path;
};
struct Dump {
    std::string path;  // "-" = standard output
};
struct Quit {};
// Asks the window to close, as its close button does.
struct Close {};
}  // namespace command

using ScriptAction =
    std::variant<command::Wait, command::Touch, command::Cancel, command::Tap, command::Drag,
                 command::Screenshot, command::Dump, command::Quit, command::Close>;

struct ScriptCommand {
    int line;  // 1-based line of the script it came from
    ScriptAction action;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

struct ScriptResult {
    Script script;
    // Empty when every line was understood; otherwise "line N: ..." for the first bad line.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Parses the automation script: one command a line, '#' starts a comment. Besides the
// syntax it checks the touches line by line (no "down" of a touch that is already down, no
// "move", "up" or "cancel" of one that is not), so a script either runs whole or not at all.
ScriptResult parseScript(const std::string& text);

// The largest touch id a script may use.
inline constexpr int kMaxTouchId = 100;
// Longest `wait` or `drag`: one virtual day. Anything longer is a mistake in the script
// (it would never finish headless).
inline constexpr double kMaxDurationSeconds = 24 * 60 * 60;
// Most characters of a bad word an error message quotes.
inline constexpr size_t kMaxQuotedLength = 60;

}  // namespace app
