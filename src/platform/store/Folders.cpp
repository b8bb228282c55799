/*
 * Resolves the folders for resources, settings, documents and state: an override set by the
 * program wins, then the environment or the executable's place, then a fixed fallback. The
 * overrides share one mutex and are copied out under it, so a change counts from the next call on.
 * Settings and documents folders are created when asked for, while the state folder is only named.
 */
#include "platform/store/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kGameFolderName = "jigsy";

struct Overrides {
    std::mutex mutex;
    std::string resourceFolder;
    std::string homeFolder;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

std::string userHome() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// XDG base folders must be absolute; a relative value is ignored as the XDG rules say.
std::string xdgFolder(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    return userHome() + "/" + fallbackBelowHome;
}

std::string created(const std::string& folder) {
    std::error_code ec;
    // A failure is not reported here; the path is returned regardless and the caller's own file
    // access will fail.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string homeFolder() {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    return o.homeFolder;
}

std::string defaultResourceFolder() {
    std::error_code ec;
    // The prefix is two levels above the executable: /opt/game/bin/run gives /opt/game, then
    // /opt/game/resources and /opt/game/share/jigsy are tried in that order.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path prefix = exe.parent_path().parent_path();
        for (const char* candidate : {"resources", "share/jigsy"}) {
            std::filesystem::path folder = prefix / candidate;
            if (std::filesystem::is_directory(folder, ec)) return folder.string();
        }
    }
    return JIGSY_INSTALLED_RESOURCE_DIR;
}

}  // namespace

std::string Folders::resourceFolder() {
    {
        // The inner block releases the lock before the search of the disk below.
        auto& o = overrides();
        std::lock_guard lock(o.mutex);
        if (!o.resourceFolder.empty()) return o.resourceFolder;
    }
    // Searched once per process; an override set later still wins because it is tested first.
    static const std::string found = defaultResourceFolder();
    return found;
}

void Folders::setResourceFolder(const std::string& folder) {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    o.resourceFolder = folder;
}

std::string Folders::settingsFolder() {
    std::string home = homeFolder();
    if (!home.empty()) return created(home);
    return created(xdgFolder("XDG_CONFIG_HOME", ".config") + "/" + kGameFolderName);
}

std::string Folders::documentsFolder() {
    std::string home = homeFolder();
    if (!home.empty()) return created(home + "/Documents");
    return created(xdgFolder("XDG_DATA_HOME", ".local/share") + "/" + kGameFolderName +
                   "/Documents");
}

std::string Folders::stateFolder() {
    std::string home = homeFolder();
    if (!home.empty()) return home;
    return xdgFolder("XDG_STATE_HOME", ".local/state") + "/" + kGameFolderName;
}

void Folders::setHomeFolder(const std::string& folder) {
    auto& o = overrides();
    std::lock_guard lock(o.mutex);
    o.homeFolder = folder;
}

std::string Folders::pathForResource(const std::string& fileName) {
    std::string folder = resourceFolder();
    // With an empty folder the name stays relative instead of turning into a path below the root.
    if (folder.empty() || folder.back() == '/') return folder + fileName;
    return folder + "/" + fileName;
}

}  // namespace platform
