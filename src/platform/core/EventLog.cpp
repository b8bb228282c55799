/*
 * Turns each emitted event into one JSON line in an optional file and passes it to the registered
 * observers. The file, the observer table and the id counter sit in one state behind one mutex.
 * emit() stamps the event with the clock time, writes it under the lock, then calls a copy of the
 * observers once the lock is released.
 */
#include "platform/core/EventLog.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"

namespace platform {

namespace {

struct EventLogState {
    std::mutex mutex;
    std::ofstream file;
    std::map<int, EventLog::Observer> observers;
    int nextId = 1;
};

EventLogState& eventLogState() {
    static EventLogState s;
    return s;
}

nlohmann::json toJson(const EventValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return nullptr;
            else
                return x;
        },
        v);
}

}  // namespace

const EventValue* Event::field(const std::string& name) const {
    for (auto& [k, v] : fields)
        if (k == name) return &v;
    return nullptr;
}

bool EventLog::openFile(const std::string& path) {
    std::lock_guard lock(eventLogState().mutex);
    eventLogState().file.close();
    eventLogState().file.open(path, std::ios::out | std::ios::trunc);
    return eventLogState().file.is_open();
}

void EventLog::close() {
    std::lock_guard lock(eventLogState().mutex);
    eventLogState().file.close();
}

std::string EventLog::toJsonLine(const Event& event) {
    nlohmann::ordered_json j;
    j["t"] = event.t;
    j["type"] = event.type;
    // Keys keep the list order after t and type. A repeated name overwrites the earlier value
    // here, whereas field() returns the first match.
    for (auto& [k, v] : event.fields)
        j[k] = toJson(v);
    // The replace handler swaps invalid UTF-8 for U+FFFD; the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void EventLog::emit(std::string type, EventFields fields) {
    Event event{Clock::now(), std::move(type), std::move(fields)};
    auto& s = eventLogState();
    std::vector<Observer> observers;
    {
        std::lock_guard lock(s.mutex);
        if (s.file.is_open()) {
            s.file << toJsonLine(event) << '\n';
            s.file.flush();
        }
        for (auto& [id, o] : s.observers)
            observers.push_back(o);
    }
    // The mutex is not recursive, so an observer that emits or unregisters would deadlock if
    // called under it. One removed meanwhile by another thread may still get this event.
    for (auto& o : observers)
        o(event);
}

int EventLog::addObserver(Observer observer) {
    std::lock_guard lock(eventLogState().mutex);
    int id = eventLogState().nextId++;
    eventLogState().observers[id] = std::move(observer);
    return id;
}

void EventLog::removeObserver(int id) {
    std::lock_guard lock(eventLogState().mutex);
    eventLogState().observers.erase(id);
}

}  // namespace platform
