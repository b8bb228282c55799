/*
 * Sends a log line to stderr when echo is on, then to the event log, then to the registered
 * observers. format() builds its text and hands it to write(), so both share that path. The mutex
 * is released before the event log and observers run, so an observer can unregister itself without
 * deadlock.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/EventLog.h"

namespace platform {

namespace {

struct LogState {
    std::mutex mutex;
    std::atomic<bool> echo{true};
    std::map<int, Log::Observer> observers;
    int nextId = 1;
};

LogState& logState() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(std::string_view line) {
    std::string text(line);
    auto& s = logState();
    std::vector<Observer> observers;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo.load()) std::cerr << text << '\n' << std::flush;
        for (auto& [id, o] : s.observers)
            observers.push_back(o);
    }
    EventLog::emit("log", {{"text", text}});
    for (auto& o : observers)
        o(text);
}

void Log::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass takes a copy and args stays
    // fresh for the second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // An empty result or a formatting error (negative n) still writes an empty line.
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    va_end(args);
    write(text);
}

void Log::setEchoToStderr(bool echo) {
    logState().echo.store(echo);
}

int Log::addObserver(Observer observer) {
    std::lock_guard lock(logState().mutex);
    int id = logState().nextId++;
    logState().observers[id] = std::move(observer);
    return id;
}

void Log::removeObserver(int id) {
    std::lock_guard lock(logState().mutex);
    logState().observers.erase(id);
}

}  // namespace platform
