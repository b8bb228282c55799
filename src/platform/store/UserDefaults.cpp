/*
 * Keeps typed settings in a map that is filled from a JSON file on construction and written back
 * only by synchronize(). The typed setters all go through set(), which stores the value and emits
 * an event; the getters look the key up with find() and convert whichever kind is stored. One
 * mutex per store guards both maps, and a second one guards the creation and reset of the shared
 * standard store. Values of other JSON kinds are carried along as text, so that they survive a
 * rewrite.
 */
#include "platform/store/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/store/FileAccess.h"
#include "platform/store/Folders.h"

namespace platform {

namespace {

constexpr const char* kFileName = "defaults.json";

struct StandardStore {
    std::mutex mutex;
    std::unique_ptr<UserDefaults> store;
};

StandardStore& standardStore() {
    static StandardStore s;
    return s;
}

EventValue eventValue(const UserDefaults::Value& value) {
    // The declared return type makes every alternative convert to EventValue, which gives
    // std::visit the single result type it needs.
    return std::visit([](const auto& v) -> EventValue { return v; }, value);
}

nlohmann::json toJson(const UserDefaults::Value& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
    auto& s = standardStore();
    // Held while the store is built, so two threads asking for it first cannot both load the file.
    std::lock_guard lock(s.mutex);
    if (!s.store)
        s.store = std::make_unique<UserDefaults>(Folders::settingsFolder() + "/" + kFileName);
    return *s.store;
}

void UserDefaults::resetStandardUserDefaults() {
    auto& s = standardStore();
    std::lock_guard lock(s.mutex);
    // References handed out by standardUserDefaults() end here; callers must fetch the store
    // again. Values not yet synchronized are dropped.
    s.store.reset();
}

UserDefaults::UserDefaults(std::string filePath) : filePath_(std::move(filePath)) {
    // Runs without the mutex: no other thread can reach the object during construction.
    load();
}

void UserDefaults::load() {
    // Comes before the existence check, so leftovers of an interrupted first write go even when
    // there is no settings file yet.
    removeStaleTemporaryFiles(filePath_);
    std::error_code ec;
    // A missing file is a normal first start: nothing is logged or moved aside.
    if (!std::filesystem::exists(filePath_, ec)) return;

    auto bytes = readWholeFile(filePath_);
    nlohmann::json document;
    // The last argument turns parse exceptions off. Malformed text then gives a discarded value,
    // which is not an object and so takes the same path below as an unreadable file.
    if (bytes) document = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!bytes || !document.is_object()) {
        // Done before returning with empty settings, because the next synchronize() writes to this
        // same path.
        std::optional<std::string> aside = moveFileAside(filePath_);
        Log::format("Settings file %s is unreadable; %s, starting with empty settings",
                    filePath_.c_str(),
                    aside ? ("moved aside to " + *aside).c_str() : "it could not be moved aside");
        return;
    }
    for (const auto& [key, value] : document.items()) {
        // The order of the tests matters: is_number_integer() is also true for unsigned numbers,
        // so the unsigned case must come first. The parser stores 5 as unsigned and -5 as signed,
        // so only negative numbers reach the second integer branch.
        if (value.is_boolean())
            values_[key] = value.get<bool>();
        else if (value.is_number_unsigned())
            // Above the largest signed value the nearest one is kept, never a wrapped one.
            values_[key] = static_cast<int64_t>(
                std::min<uint64_t>(value.get<uint64_t>(), std::numeric_limits<int64_t>::max()));
        else if (value.is_number_integer())
            values_[key] = value.get<int64_t>();
        else if (value.is_number_float())
            values_[key] = value.get<double>();
        else if (value.is_string())
            values_[key] = value.get<std::string>();
        else
            otherKinds_[key] = value.dump();
    }
}

// The caller must hold mutex_ and keep it while using the pointer, since a concurrent set() could
// change the value behind it.
const UserDefaults::Value* UserDefaults::find(const std::string& key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* value = find(key);
    if (!value) return 0;
    if (auto* i = std::get_if<int64_t>(value)) return *i;
    if (auto* d = std::get_if<double>(value)) {
        // Converting an out-of-range double is undefined: beyond the integers it reads as
        // the nearest one, and NaN as 0.
        if (std::isnan(*d)) return 0;
        // 2^63 is exact as a double while the largest int64_t, 2^63 - 1, is not, so the upper test
        // includes its limit. The lower one excludes it, because -2^63 itself still fits.
        if (*d >= 0x1p63) return std::numeric_limits<int64_t>::max();
        if (*d < -0x1p63) return std::numeric_limits<int64_t>::min();
        // Drops the fraction toward zero: 2.9 reads as 2 and -2.9 as -2.
        return static_cast<int64_t>(*d);
    }
    if (auto* b = std::get_if<bool>(value)) return *b ? 1 : 0;
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* value = find(key);
    if (!value) return 0.0;
    if (auto* d = std::get_if<double>(value)) return *d;
    if (auto* i = std::get_if<int64_t>(value)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(value)) return *b ? 1.0 : 0.0;
    return 0.0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* value = find(key);
    if (!value) return false;
    if (auto* b = std::get_if<bool>(value)) return *b;
    if (auto* i = std::get_if<int64_t>(value)) return *i != 0;
    // No rounding first: a stored 0.5 is true here although integerForKey() reads it as 0.
    if (auto* d = std::get_if<double>(value)) return *d != 0.0;
    return false;
}

std::string UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* value = find(key);
    if (auto* s = value ? std::get_if<std::string>(value) : nullptr) return *s;
    return {};
}

bool UserDefaults::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // Looks only at the four kinds the getters can return; a key whose file value is an array,
    // object or null counts as absent.
    return find(key) != nullptr;
}

void UserDefaults::setInteger(int64_t value, const std::string& key) {
    set(key, value);
}

void UserDefaults::setDouble(double value, const std::string& key) {
    // JSON has no NaN or infinity; such a value could not be written back.
    set(key, std::isfinite(value) ? value : 0.0);
}

void UserDefaults::setBool(bool value, const std::string& key) {
    set(key, value);
}

void UserDefaults::setString(const std::string& value, const std::string& key) {
    set(key, value);
}

void UserDefaults::set(const std::string& key, Value value) {
    // Copied before the value is moved into the map below.
    EventValue logged = eventValue(value);
    {
        std::lock_guard lock(mutex_);
        values_[key] = std::move(value);
        // A key may live in only one of the maps. synchronize() writes otherKinds_ last, so a
        // leftover entry would replace the new value in the file.
        otherKinds_.erase(key);
    }
    // Emitted after the lock is released, so code that reacts to the event can read the store
    // without deadlocking on the mutex.
    EventLog::emit("defaults.write", {{"key", key}, {"value", std::move(logged)}});
}

bool UserDefaults::synchronize() {
    nlohmann::json document = nlohmann::json::object();
    {
        // Covers only the copy into the document; other threads are not held up by the disk write.
        std::lock_guard lock(mutex_);
        for (const auto& [key, value] : values_)
            document[key] = toJson(value);
        for (const auto& [key, text] : otherKinds_)
            document[key] = nlohmann::json::parse(text);
    }
    // Invalid UTF-8 in a string must not make the whole store unwritable.
    return writeFileAtomically(
        filePath_, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace platform
