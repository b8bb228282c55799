/*
 * Describes the device the program presents itself as: class, screen, model and languages. A
 * profile given to configure is used unchanged; without one, the first profile() call builds an
 * iPad profile from uname and the locale environment variables and keeps it. Both share one stored
 * value behind a mutex. Since profile() returns a reference into that storage, configure belongs
 * ahead of the first reader.
 */
#include "platform/ui/Device.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <mutex>
#include <sstream>

namespace platform {

namespace {

std::mutex& profileMutex() {
    static std::mutex m;
    return m;
}

// Touch this only with profileMutex() held.
std::optional<DeviceProfile>& storedProfile() {
    static std::optional<DeviceProfile> profile;
    return profile;
}

// An empty variable counts as unset, so an empty LC_ALL still lets LANG be tried.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// "da_DK.UTF-8@euro" -> "da-DK"; empty for "C", "POSIX" and empty names.
std::string languageTag(std::string name) {
    const auto cut = name.find_first_of(".@");
    if (cut != std::string::npos) name.erase(cut);
    if (name.empty() || name == "C" || name == "POSIX") return {};
    for (char& c : name) {
        if (c == '_') c = '-';
    }
    return name;
}

}  // namespace

DeviceProfile DeviceProfile::forClass(DeviceClass deviceClass) {
    DeviceProfile profile;
    profile.deviceClass = deviceClass;
    profile.screenSize = Device::screenSizeFor(deviceClass);
    // Screen sizes are in points: 480 by 320 at scale 2 means 960 by 640 pixels.
    profile.screenScale = deviceClass == DeviceClass::iPad ? 1.0f : 2.0f;
    profile.model = Device::systemModel();
    profile.cameraAvailable = true;
    profile.preferredLanguages = Device::environmentLanguages();
    profile.localeLanguage = Device::environmentLocaleLanguage();
    return profile;
}

void Device::configure(DeviceProfile profile) {
    std::lock_guard lock(profileMutex());
    storedProfile() = std::move(profile);
}

const DeviceProfile& Device::profile() {
    std::lock_guard lock(profileMutex());
    auto& profile = storedProfile();
    // Runs with the mutex held, and std::mutex is not recursive: nothing forClass calls may use
    // profile() or configure().
    if (!profile) profile = DeviceProfile::forClass(DeviceClass::iPad);
    return *profile;
}

// Matches exact lower-case names only; anything else gives nullopt, leaving the choice to the
// caller.
std::optional<DeviceClass> Device::parseDeviceClass(const std::string& name) {
    if (name == "ipad") return DeviceClass::iPad;
    if (name == "iphone") return DeviceClass::iPhone;
    if (name == "iphone5") return DeviceClass::iPhone5;
    return std::nullopt;
}

Size Device::screenSizeFor(DeviceClass deviceClass) {
    switch (deviceClass) {
        case DeviceClass::iPad:
            return {1024, 768};
        case DeviceClass::iPhone:
            return {480, 320};
        case DeviceClass::iPhone5:
            return {568, 320};
    }
    return {1024, 768};
}

std::string Device::systemModel() {
    utsname name{};
    if (uname(&name) != 0) return "unknown";
    return name.machine;
}

// Keeps the order of LANGUAGE, dropping entries without a language: "da_DK:C:en" gives "da-DK",
// "en". LC_ALL, then LANG, is read only if that yields nothing. The result has at least one entry.
std::vector<std::string> Device::environmentLanguages() {
    std::vector<std::string> languages;
    if (const char* list = environment("LANGUAGE")) {
        std::istringstream in(list);
        std::string item;
        while (std::getline(in, item, ':')) {
            std::string tag = languageTag(item);
            if (!tag.empty()) languages.push_back(tag);
        }
    }
    if (languages.empty()) {
        const char* lang = environment("LC_ALL");
        if (!lang) lang = environment("LANG");
        if (lang) {
            std::string tag = languageTag(lang);
            if (!tag.empty()) languages.push_back(tag);
        }
    }
    if (languages.empty()) languages.push_back("en");
    return languages;
}

// LANGUAGE is not consulted here. "da_DK.UTF-8" becomes "da-DK", then "da".
std::string Device::environmentLocaleLanguage() {
    const char* lang = environment("LC_ALL");
    if (!lang) lang = environment("LANG");
    std::string tag = lang ? languageTag(lang) : std::string();
    const auto dash = tag.find('-');
    if (dash != std::string::npos) tag.erase(dash);
    return tag.empty() ? "en" : tag;
}

}  // namespace platform
