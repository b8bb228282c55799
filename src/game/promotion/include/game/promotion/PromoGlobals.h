#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/promotion/AppInfoCollection.h"

namespace jigsy {

// The cross-promotion's fixed settings, as class operations: this app's number among the
// promoted apps, the seed's version, the device and language names the promotion server is
// given, the default lists of a seeded catalogue, and the hosts the build or the command
// line names.
class PromoGlobals {
public:
    PromoGlobals() = delete;

    static constexpr int32_t kAppId = 11;
    static constexpr int32_t kDefaultVersion = 8;

    static int32_t getAppId() { return kAppId; }
    static int32_t getDefaultVersion() { return kDefaultVersion; }

    // "ipad" for device code 0, "iphone" for any other.
    static std::string getDeviceAsString(int device);

    // The three-letter language code from the first preferred language and the locale's
    // language, computed afresh at every call ("eng" when neither matches).
    static std::string getUserLanguage();
    // The rule itself: the first row that the preferred language or the locale language
    // matches, tried from the top.
    static std::string languageCodeFor(const std::string& preferredLanguage,
                                       const std::string& localeLanguage);

    // The default lists of the language code of the first use, keeping only ids the
    // dictionary holds and never this app's own id.
    static AppIdList getAppIdsToRotateOnStartPage(const AppInfoDictionary& collection);
    static AppIdList getAppIdsToShowInPopupListInOrder(const AppInfoDictionary& collection);
    // The default lists of a language code, before filtering.
    static AppIdList defaultRotationListFor(const std::string& language);
    static AppIdList defaultPopupOrderFor(const std::string& language);

    // A phone whose landscape screen is 568 points wide; never a tablet.
    static bool isIphone5();

    // The promotion server's host ("host" or "host:port", plain http); empty: no server.
    static std::string promotionHost();
    static void setPromotionHost(std::string host);
    // The host of the store pages.
    static std::string storeHost();
    static void setStoreHost(std::string host);
    // Whether a right answer at the gate may open a store page (on by default). Off, the
    // gate still asks, and a right answer only closes it.
    static bool storeLinksEnabled();
    static void setStoreLinksEnabled(bool enabled);

    // Tests only: the next use takes the language code of that moment again.
    static void resetForTesting();
};

}  // namespace jigsy
