#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace platform {

enum class DeviceClass { iPad, iPhone, iPhone5 };
enum class InterfaceIdiom { Phone = 0, Pad = 1 };

// What the game may ask about the device it runs on.
struct DeviceProfile {
    DeviceClass deviceClass = DeviceClass::iPad;
    // Logical landscape screen in points.
    Size screenSize{1024, 768};
    float screenScale = 1;
    // The hardware model string (the uname machine field).
    std::string model;
    bool cameraAvailable = true;
    // Most preferred first, e.g. "da", "nn-NO", "pt-PT", "en".
    std::vector<std::string> preferredLanguages{"en"};
    // The current locale's language code, e.g. "en".
    std::string localeLanguage = "en";

    InterfaceIdiom interfaceIdiom() const {
        return deviceClass == DeviceClass::iPad ? InterfaceIdiom::Pad : InterfaceIdiom::Phone;
    }

    // Defaults of a device class: its screen, scale 2 on phones and 1 on the iPad, the real
    // machine's model string, a camera, and the languages of the environment.
    static DeviceProfile forClass(DeviceClass deviceClass);
};

// The process-wide device profile, set by the app at start from its command line.
class Device {
public:
    static void configure(DeviceProfile profile);
    static const DeviceProfile& profile();

    static DeviceClass deviceClass() { return profile().deviceClass; }
    static Size screenSize() { return profile().screenSize; }
    static float screenScale() { return profile().screenScale; }
    static InterfaceIdiom interfaceIdiom() { return profile().interfaceIdiom(); }
    static const std::string& model() { return profile().model; }
    static bool isCameraAvailable() { return profile().cameraAvailable; }
    static const std::vector<std::string>& preferredLanguages() {
        return profile().preferredLanguages;
    }
    static const std::string& localeLanguage() { return profile().localeLanguage; }

    // "ipad", "iphone", "iphone5"; nothing for other names.
    static std::optional<DeviceClass> parseDeviceClass(const std::string& name);
    static Size screenSizeFor(DeviceClass deviceClass);

    // The uname machine field, e.g. "x86_64".
    static std::string systemModel();
    // Preferred languages from LANGUAGE (colon separated) or LANG ("da_DK.UTF-8" -> "da-DK");
    // "en" when neither names one.
    static std::vector<std::string> environmentLanguages();
    // The language part of LANG ("da_DK.UTF-8" -> "da"), "en" when unset or "C"/"POSIX".
    static std::string environmentLocaleLanguage();
};

}  // namespace platform
