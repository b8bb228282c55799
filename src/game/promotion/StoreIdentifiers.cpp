#include "game/promotion/StoreIdentifiers.h"

#include <array>

#include "game/promotion/PromoGlobals.h"

namespace jigsy {
namespace {

constexpr int64_t kNoListing = -1;

// One app's listings: the identifier most languages share and those of the languages
// that have a listing of their own.
struct StoreListing {
    int32_t appId;
    int64_t common;
    int64_t danish;        // "dan"
    int64_t norwegian;     // "nor"
    int64_t nordicOthers;  // "fin", "sve"
    int64_t continental;   // "tys", "fra", "hol", "ita", "spa", "por"
};

// Our own store listings. App 1 has separate phone and tablet listings (below).
constexpr std::array<StoreListing, 12> kListings{{
    {0, 710000100, 710000101, 710000102, 710000100, 710000100},
    {1, 710000110, 710000111, 710000112, 710000110, 710000110},
    {2, 710000120, 710000121, 710000122, 710000123, 710000124},
    {3, 710000130, 710000131, 710000132, 710000130, 710000130},
    {4, 710000140, 710000141, 710000142, 710000140, 710000140},
    {5, 710000150, 710000151, 710000152, 710000153, 710000154},
    {6, 710000160, 710000161, 710000162, 710000160, 710000160},
    {7, 710000170, 710000170, 710000170, 710000170, 710000170},
    {9, 710000190, 710000191, 710000192, 710000190, 710000193},
    {11, 710000210, 710000211, 710000212, 710000213, 710000214},
    {12, 710000220, 710000221, 710000222, 710000220, 710000220},
    {13, 710000230, 710000231, 710000232, 710000233, 710000234},
}};

// App 1's tablet edition is a separate listing.
constexpr int32_t kAppWithTabletListing = 1;
constexpr int64_t kTabletListingOfApp1 = 710000119;

bool isOneOf(const std::string& language, std::initializer_list<const char*> codes) {
    for (const char* code : codes)
        if (language == code) return true;
    return false;
}

}  // namespace

int64_t storeIdentifierFor(int32_t appId, const std::string& language, int device) {
    for (const StoreListing& listing : kListings) {
        if (listing.appId != appId) continue;
        if (appId == kAppWithTabletListing && device == 0) return kTabletListingOfApp1;
        if (language == "dan") return listing.danish;
        if (language == "nor") return listing.norwegian;
        if (isOneOf(language, {"fin", "sve"})) return listing.nordicOthers;
        if (isOneOf(language, {"tys", "fra", "hol", "ita", "spa", "por"}))
            return listing.continental;
        return listing.common;
    }
    return kNoListing;
}

std::string storePageAddress(int64_t identifier) {
    return "http://" + PromoGlobals::storeHost() + "/app/id" + std::to_string(identifier);
}

}  // namespace jigsy
