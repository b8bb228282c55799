// The JSON reader behind the promotion document: any bytes parse or are refused, and a
// parsed document written back reads as the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/net/JsonValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = platform::JsonValue::parse(text);
    if (!value) return 0;
    auto again = platform::JsonValue::parse(value->toJson());
    if (!again || !(*again == *value)) std::abort();
    return 0;
}
