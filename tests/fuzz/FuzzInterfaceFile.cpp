// The interface-file loader: any text builds a view tree or is refused, with no crash and
// no undefined conversion of its numbers.
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/media/Image.h"
#include "platform/ui/InterfaceFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::setEchoToStderr(false);
    // Image names resolve to nothing: the loader's handling of them is what is fuzzed.
    platform::InterfaceFile::setImageLoader([](const std::string&) { return nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::InterfaceFile::loadFromText(text, nullptr, "Fuzzed");
    return 0;
}
