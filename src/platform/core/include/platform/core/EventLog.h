#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using EventValue = std::variant<std::nullptr_t, bool, int64_t, double, std::string>;
using EventFields = std::vector<std::pair<std::string, EventValue>>;

struct Event {
    double t = 0;
    std::string type;
    EventFields fields;

    const EventValue* field(const std::string& name) const;
};

// The machine-readable trace of a run (JSON lines, "--events FILE"): sounds, log lines,
// navigation, HTTP, store writes. Every event carries `t`, the clock time. Thread-safe.
class EventLog {
public:
    static bool openFile(const std::string& path);
    static void close();

    static void emit(std::string type, EventFields fields = {});

    // Observers see every event, with or without a file (tests).
    using Observer = std::function<void(const Event&)>;
    static int addObserver(Observer observer);
    static void removeObserver(int id);

    static std::string toJsonLine(const Event& event);
};

}  // namespace platform
