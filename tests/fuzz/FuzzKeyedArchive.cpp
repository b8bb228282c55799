// The keyed-archive decoder: damaged archives are refused without a crash, whatever keys,
// kinds and nesting they claim.
#include <cstdint>
#include <vector>

#include "EveryKind.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::setEchoToStderr(false);
    platform::KeyedUnarchiver::registerClass<fuzz::EveryKind>("EveryKind");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::KeyedUnarchiver::unarchiveObjectWithData(std::vector<uint8_t>(data, data + size));
    return 0;
}
