// The promotion document reader: any answer of the server reads as a version and either a
// catalogue or a refusal, and a catalogue read from it survives the archive unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/promotion/PromotionDocument.h"
#include "platform/core/Log.h"
#include "platform/store/KeyedArchive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::setEchoToStderr(false);
    jigsy::AppInfoCollection::registerArchiveClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto document = jigsy::PromotionDocument::parse(text);
    jigsy::AppInfoCollectionPtr catalogue;
    try {
        catalogue = document.catalogue("eng");
    } catch (const jigsy::UnexpectedDocumentValue&) {
        return 0;
    }
    if (!catalogue || catalogue->version() != document.version()) std::abort();
    // What the merge would write must read back as the same catalogue.
    auto bytes = platform::KeyedArchiver::archivedDataWithRootObject(*catalogue);
    if (!bytes) std::abort();
    auto again = std::dynamic_pointer_cast<jigsy::AppInfoCollection>(
        platform::KeyedUnarchiver::unarchiveObjectWithData(*bytes));
    if (!again || again->version() != catalogue->version() ||
        again->collection().size() != catalogue->collection().size() ||
        again->popupListTitleURL() != catalogue->popupListTitleURL() ||
        again->appIdsToRotateOnStartPage() != catalogue->appIdsToRotateOnStartPage() ||
        again->appIdsToShowInPopupListInOrder() != catalogue->appIdsToShowInPopupListInOrder())
        std::abort();
    for (const auto& [id, record] : catalogue->collection()) {
        auto copy = again->appInfoFromId(id);
        if (!copy || copy->appstoreURL() != record->appstoreURL() ||
            copy->appIconURL() != record->appIconURL() ||
            copy->appIconInPopupURL() != record->appIconInPopupURL() ||
            copy->splashPromotionURL() != record->splashPromotionURL())
            std::abort();
    }
    return 0;
}
