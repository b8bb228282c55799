#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The charset parameter of a Content-Type value ("text/html; charset=UTF-8" gives
// "UTF-8"), without quotes; empty when there is none.
std::string charsetOfContentType(std::string_view contentType);

// Converts text in the named charset to UTF-8. An empty or unknown name reads as
// ISO-8859-1; bytes that are invalid in the charset become U+FFFD; a leading byte-order
// mark is dropped.
std::string decodeToUtf8(std::span<const uint8_t> bytes, std::string_view charset);

}  // namespace platform
