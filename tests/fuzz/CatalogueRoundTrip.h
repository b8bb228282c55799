#pragma once

#include <cstdlib>

#include "game/promotion/AppInfoCollection.h"
#include "platform/store/KeyedArchive.h"

namespace fuzz {

// Archives a catalogue as the game writes it and reads it back; aborts (a finding) when it
// cannot be written or reads back other than it was: values, lists, records with their
// addresses, and which pictures they have.
inline void checkArchiveRoundTrip(const jigsy::AppInfoCollection& catalogue) {
    auto bytes = platform::KeyedArchiver::archivedDataWithRootObject(catalogue);
    if (!bytes) std::abort();
    auto again = std::dynamic_pointer_cast<jigsy::AppInfoCollection>(
        platform::KeyedUnarchiver::unarchiveObjectWithData(*bytes));
    if (!again || again->version() != catalogue.version() ||
        again->collection().size() != catalogue.collection().size() ||
        again->displayNewAppSplash() != catalogue.displayNewAppSplash() ||
        again->popupListTitleURL() != catalogue.popupListTitleURL() ||
        again->appIdsToRotateOnStartPage() != catalogue.appIdsToRotateOnStartPage() ||
        again->appIdsToShowInPopupListInOrder() != catalogue.appIdsToShowInPopupListInOrder())
        std::abort();
    for (const auto& [id, record] : catalogue.collection()) {
        auto copy = again->appInfoFromId(id);
        if (!copy || copy->appstoreURL() != record->appstoreURL() ||
            copy->appIconURL() != record->appIconURL() ||
            copy->appIconInPopupURL() != record->appIconInPopupURL() ||
            copy->splashPromotionURL() != record->splashPromotionURL() ||
            !copy->appIcon() != !record->appIcon() ||
            !copy->appIconInPopup() != !record->appIconInPopup())
            std::abort();
    }
}

}  // namespace fuzz
