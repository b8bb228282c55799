// The catalogue archive as the game reads it from the documents folder: damaged files are
// refused without a crash, and a catalogue that decodes is written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CatalogueRoundTrip.h"
#include "game/promotion/AppInfoCollection.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::setEchoToStderr(false);
    jigsy::AppInfoCollection::registerArchiveClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto catalogue = std::dynamic_pointer_cast<jigsy::AppInfoCollection>(
        platform::KeyedUnarchiver::unarchiveObjectWithData(
            std::vector<uint8_t>(data, data + size)));
    if (!catalogue) return 0;
    fuzz::checkArchiveRoundTrip(*catalogue);
    return 0;
}
