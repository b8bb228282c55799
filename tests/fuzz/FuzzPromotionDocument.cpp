// The promotion document reader: any answer of the server reads as a version and either a
// catalogue or a refusal, and a catalogue read from it survives the archive unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CatalogueRoundTrip.h"
#include "game/promotion/PromotionDocument.h"
#include "platform/core/Log.h"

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
    fuzz::checkArchiveRoundTrip(*catalogue);
    return 0;
}
