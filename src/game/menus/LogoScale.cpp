/*
 * Chooses the scale of the logo from the device first and the language second. An iPad and a wide
 * phone each have one fixed scale; just the remaining phones go through the language table. The
 * choice itself is made in forDevice() from its arguments alone, while current() feeds it the
 * values of the running device.
 */
#include "game/menus/LogoScale.h"

#include <algorithm>

#include "game/shell/Globals.h"
#include "platform/ui/Device.h"

namespace jigsy {

namespace {

struct LanguageScale {
    std::vector<std::string> codes;
    float scale;
};

// Tried in order; the first row with a matching code wins.
const std::vector<LanguageScale>& smallPhoneTable() {
    // Built once, on the first call, and shared by later calls.
    static const std::vector<LanguageScale> table{
        {{"da"}, 1.07f},
        {{"nb", "nn", "nn-NO"}, 1.15f},
        {{"fi", "sv", "it"}, 1.07f},
        {{"de", "fr", "nl"}, 1.13f},
        {{"ru"}, 1.07f},
        {{"ja"}, 1.11f},
        {{"pt", "pt-PT"}, 1.13f},
        {{"tr"}, 1.07f},
        {{"es"}, 1.12f},
    };
    return table;
}

constexpr float kIpadScale = 1.0f;
constexpr float kWidePhoneScale = 1.05f;
constexpr float kOtherLanguageScale = 1.07f;

}  // namespace

float LogoScale::forDevice(bool isIpad, bool isIphone5,
                           const std::vector<std::string>& preferredLanguages,
                           const std::string& localeLanguage) {
    if (isIpad) return kIpadScale;
    if (isIphone5) return kWidePhoneScale;
    // Only the first preferred language counts; an empty list gives an empty string, which leaves
    // the decision to the locale.
    const std::string preferred = preferredLanguages.empty() ? "" : preferredLanguages.front();
    auto matches = [&](const std::string& code) {
        // The locale names no region, so the regional code is only asked of the preference.
        if (code == "pt-PT") return preferred == code;
        // Codes are compared whole, so a preference of "de-DE" misses "de", but a locale of "de"
        // still gives 1.13.
        return preferred == code || localeLanguage == code;
    };
    // Row order beats the preference: with "ru" preferred and a locale of "de", the German row
    // comes first and gives 1.13, not 1.07.
    for (const LanguageScale& row : smallPhoneTable())
        if (std::any_of(row.codes.begin(), row.codes.end(), matches)) return row.scale;
    // Reached, for example, with "en" as both preference and locale.
    return kOtherLanguageScale;
}

float LogoScale::current() {
    return forDevice(Globals::isIpad(), Globals::isIphone5(),
                     platform::Device::preferredLanguages(), platform::Device::localeLanguage());
}

}  // namespace jigsy
