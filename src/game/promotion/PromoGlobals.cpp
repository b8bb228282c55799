/*
 * Chooses the language code and the default app lists for promotion, and holds the process-wide
 * promotion settings. The language comes from matching the device's preferred and locale languages
 * against a table. The default lists depend on the language seen at first use, which is then
 * remembered, and are cut down to the apps a given dictionary holds. A single mutex guards the
 * shared settings.
 */
#include "game/promotion/PromoGlobals.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/core/Log.h"
#include "platform/ui/Device.h"

namespace jigsy {
namespace {

// One row of the language table: the preferred languages and locale languages it
// matches, and the code it gives.
struct LanguageRow {
    std::vector<std::string> preferred;
    std::vector<std::string> locale;
    const char* code;
};

// Tried from the top; the first match wins, so the order decides between a preferred
// language and a locale language that differ.
const std::vector<LanguageRow>& languageTable() {
    static const std::vector<LanguageRow> rows{
        {{"da"}, {"da"}, "dan"},          {{"nb", "nn", "nn-NO"}, {"nb", "nn", "nn-NO"}, "nor"},
        {{"fi"}, {"fi"}, "fin"},          {{"sv"}, {"sv"}, "sve"},
        {{"it"}, {"it"}, "ita"},          {{"de"}, {"de"}, "tys"},
        {{"fr"}, {"fr"}, "fra"},          {{"nl"}, {"nl"}, "hol"},
        {{"ru"}, {"ru"}, "rys"},          {{"ja"}, {"ja"}, "jap"},
        {{"pt", "pt-PT"}, {"pt"}, "por"}, {{"tr"}, {"tr"}, "tur"},
        {{"en"}, {"en"}, "eng"},          {{"es"}, {"es"}, "spa"},
    };
    return rows;
}

constexpr const char* kFallbackLanguage = "eng";

bool contains(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

struct Settings {
    std::mutex lock;
    // The language code of the first use, which chooses the default lists.
    std::optional<std::string> firstUseLanguage;
    std::string promotionHost;
    std::string storeHost;
    bool storeLinks = true;
};

// Built at the first call, which C++ makes thread-safe for local statics, so the settings need no
// set-up step.
Settings& settings() {
    static Settings instance;
    return instance;
}

// Gives the remembered language, finding it on the first call. The lists therefore keep following
// that language if the device's language changes later, until resetForTesting clears it.
std::string firstUseLanguage() {
    Settings& s = settings();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.firstUseLanguage) return *s.firstUseLanguage;
    }
    // The device is asked without holding the lock, which keeps the locked part short. Two threads
    // may both get here, so the value is checked again under the lock: the first one stored wins
    // and both return it.
    std::string language = PromoGlobals::getUserLanguage();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.firstUseLanguage) s.firstUseLanguage = language;
    return *s.firstUseLanguage;
}

// The ids of `defaults` that the dictionary holds, in order, without this app's own.
AppIdList filtered(const AppIdList& defaults, const AppInfoDictionary& collection) {
    AppIdList ids;
    // The order of the defaults is kept. From {13, 9, 12}, a dictionary holding 9 and 13 gives
    // {13, 9}, provided neither is this app.
    for (int32_t id : defaults)
        if (id != PromoGlobals::getAppId() && collection.count(id)) ids.push_back(id);
    return ids;
}

}  // namespace

// Device 0 is the iPad; other numbers give "iphone".
std::string PromoGlobals::getDeviceAsString(int device) {
    return device == 0 ? "ipad" : "iphone";
}

// A row matches if either language fits, so the row's place counts for more than which of the two
// matched. With preferred "de" and locale "da", the "da" row comes first and the result is "dan".
// Without a match the result is "eng".
std::string PromoGlobals::languageCodeFor(const std::string& preferredLanguage,
                                          const std::string& localeLanguage) {
    for (const LanguageRow& row : languageTable())
        if (contains(row.preferred, preferredLanguage) || contains(row.locale, localeLanguage))
            return row.code;
    return kFallbackLanguage;
}

std::string PromoGlobals::getUserLanguage() {
    const auto& preferred = platform::Device::preferredLanguages();
    // An empty preference list becomes an empty string, which matches no row, so the locale
    // language decides.
    std::string p = preferred.empty() ? std::string() : preferred.front();
    const std::string& l = platform::Device::localeLanguage();
    platform::Log::format("locale %s", l.c_str());
    platform::Log::format("preflanguage %s", p.c_str());
    return languageCodeFor(p, l);
}

AppIdList PromoGlobals::defaultRotationListFor(const std::string& language) {
    if (language == "tur" || language == "fin") return {5, 13};
    if (language == "jap" || language == "por") return {5, 6, 13};
    return {13, 9, 12};
}

// The same lists as defaultRotationListFor except for "tur" and "fin", where the popup shows 13
// before 5.
AppIdList PromoGlobals::defaultPopupOrderFor(const std::string& language) {
    if (language == "tur" || language == "fin") return {13, 5};
    if (language == "jap" || language == "por") return {5, 6, 13};
    return {13, 9, 12};
}

AppIdList PromoGlobals::getAppIdsToRotateOnStartPage(const AppInfoDictionary& collection) {
    return filtered(defaultRotationListFor(firstUseLanguage()), collection);
}

AppIdList PromoGlobals::getAppIdsToShowInPopupListInOrder(const AppInfoDictionary& collection) {
    return filtered(defaultPopupOrderFor(firstUseLanguage()), collection);
}

bool PromoGlobals::isIphone5() {
    if (platform::Device::interfaceIdiom() == platform::InterfaceIdiom::Pad) return false;
    platform::Size screen = platform::Device::screenSize();
    // Both sides are compared because the screen size may be given in portrait or in landscape.
    return screen.width == 568 || screen.height == 568;
}

std::string PromoGlobals::promotionHost() {
    // The string is copied while the lock is held, so the caller's copy is unaffected by a later
    // setPromotionHost.
    std::lock_guard<std::mutex> guard(settings().lock);
    return settings().promotionHost;
}

void PromoGlobals::setPromotionHost(std::string host) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().promotionHost = std::move(host);
}

std::string PromoGlobals::storeHost() {
    std::lock_guard<std::mutex> guard(settings().lock);
    return settings().storeHost;
}

void PromoGlobals::setStoreHost(std::string host) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().storeHost = std::move(host);
}

bool PromoGlobals::storeLinksEnabled() {
    std::lock_guard<std::mutex> guard(settings().lock);
    return settings().storeLinks;
}

void PromoGlobals::setStoreLinksEnabled(bool enabled) {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().storeLinks = enabled;
}

// Clears just the remembered language; the hosts and the store link switch keep their values.
void PromoGlobals::resetForTesting() {
    std::lock_guard<std::mutex> guard(settings().lock);
    settings().firstUseLanguage.reset();
}

}  // namespace jigsy
