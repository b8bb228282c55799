#pragma once

#include <string>
#include <vector>

namespace jigsy {

// The divisor of the splash logo's and intro animation's size: the title artwork is drawn
// for the iPad and some languages' titles run wider on the small phone.
class LogoScale {
public:
    LogoScale() = delete;

    // 1.0 on the iPad, 1.05 on a 568-point phone; on a 480-point phone by language: the
    // first table row whose code equals the first preferred language or the locale's
    // language ("pt-PT" only against the preferred language).
    static float forDevice(bool isIpad, bool isIphone5,
                           const std::vector<std::string>& preferredLanguages,
                           const std::string& localeLanguage);
    // The same for this device's profile.
    static float current();
};

}  // namespace jigsy
