/*
 * Answers a sound's length from a JSON table held in memory for the process. A lookup checks the
 * path and the file's present size before it takes the lock, then loads the table if needed and
 * compares sizes. Entries that cannot be used are dropped while loading, so a lookup finds either
 * a usable entry or none.
 */
#include "SoundDurationTable.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/store/FileAccess.h"
#include "platform/store/Folders.h"
#include "platform/store/Paths.h"

namespace platform {

namespace {

// A table is a small file; anything larger is not one.
constexpr size_t kMaxTableBytes = 1u << 20;

struct Entry {
    uintmax_t bytes;
    double seconds;
};

struct LoadedTable {
    std::mutex mutex;
    bool loaded = false;
    std::string folder;
    std::unordered_map<std::string, Entry> entries;
};

LoadedTable& loadedTable() {
    static LoadedTable table;
    return table;
}

std::unordered_map<std::string, Entry> readTable(const std::string& path) {
    std::unordered_map<std::string, Entry> entries;
    if (!fileExists(path)) return entries;
    auto bytes = readWholeFile(path, kMaxTableBytes);
    // With exceptions off, bad JSON parses to a discarded value; an unread file gives null.
    // Neither is an object, so one test catches both.
    auto document = bytes ? nlohmann::json::parse(*bytes, nullptr, false) : nlohmann::json();
    if (!document.is_object()) {
        Log::format("The table of sound durations %s cannot be read: sounds are decoded instead",
                    path.c_str());
        return entries;
    }
    for (const auto& [name, entry] : document.items()) {
        if (!entry.is_object()) continue;
        auto size = entry.find("bytes");
        auto seconds = entry.find("seconds");
        // A bad entry is skipped alone: a size of 1200 passes, but 1200.0 or -1 is not an unsigned
        // number.
        if (size == entry.end() || !size->is_number_unsigned() || seconds == entry.end() ||
            !seconds->is_number() || seconds->get<double>() < 0)
            continue;
        entries[name] = Entry{size->get<uintmax_t>(), seconds->get<double>()};
    }
    return entries;
}

}  // namespace

std::optional<double> SoundDurationTable::lookup(const std::string& path) {
    const std::string name = baseName(path);
    // Only files of the resource folder, named as the game names them there.
    if (path != Folders::pathForResource(name)) return std::nullopt;
    // The error code keeps a missing file from throwing.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;

    auto& table = loadedTable();
    std::lock_guard lock(table.mutex);
    const std::string folder = Folders::resourceFolder();
    // A failed read also counts as loaded, so a missing table is not tried again until the folder
    // changes.
    if (!table.loaded || table.folder != folder) {
        table.entries = readTable(Folders::pathForResource(kFileName));
        table.folder = folder;
        table.loaded = true;
    }
    auto found = table.entries.find(name);
    if (found == table.entries.end() || found->second.bytes != size) return std::nullopt;
    return found->second.seconds;
}

}  // namespace platform
