#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The system log: one line per message to standard error and, word for word, to the
// event log as a "log" event. Thread-safe.
class Log {
public:
    static void write(std::string_view line);
    // printf-style convenience for the game's fixed log texts.
    static void format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    // Silences standard error (tests that expect log lines); the event log still gets them.
    static void setEchoToStderr(bool echo);

    // Observers see every line (tests). Returns an id for removeObserver.
    using Observer = std::function<void(const std::string&)>;
    static int addObserver(Observer observer);
    static void removeObserver(int id);
};

}  // namespace platform
