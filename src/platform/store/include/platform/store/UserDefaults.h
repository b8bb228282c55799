#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace platform {

// The game's persisted settings: integers, doubles, booleans and strings by key, kept in
// memory and written as one JSON object ("defaults.json") by synchronize(). A key that was
// never written reads as 0, 0.0, false or "". Thread-safe.
class UserDefaults {
public:
    using Value = std::variant<int64_t, double, bool, std::string>;

    // The store in the settings folder, loaded on first use.
    static UserDefaults& standardUserDefaults();
    // Forgets the loaded standard store, so that the next call reads the file again from the
    // current settings folder (after the app or a test has changed the folders).
    static void resetStandardUserDefaults();

    // A store kept in `filePath`. A file that cannot be read or parsed is reported once in
    // the log and moved aside (".corrupt" added to its name) so nothing is lost; the store
    // then starts empty. Temporary files left by an interrupted earlier write are removed.
    explicit UserDefaults(std::string filePath);

    // Numbers convert between integer, double and boolean as stored; strings read only
    // as strings.
    int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::string stringForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;

    // Each write emits a "defaults.write" event {key, value}; the file changes only on
    // synchronize().
    void setInteger(int64_t value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void setString(const std::string& value, const std::string& key);

    // Writes the whole store to its file atomically; false (logged) on failure.
    bool synchronize();

    const std::string& filePath() const { return filePath_; }

private:
    void set(const std::string& key, Value value);
    void load();
    const Value* find(const std::string& key) const;

    std::string filePath_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    // Values of kinds the game never writes (arrays, objects, null), kept as their JSON text
    // so that rewriting the store does not lose what someone else put there.
    std::map<std::string, std::string> otherKinds_;
};

}  // namespace platform
