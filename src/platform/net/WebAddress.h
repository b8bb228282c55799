#pragma once

#include <string>
#include <string_view>

namespace platform {

// A well-formed absolute http or https address with a host (scheme in any case).
bool isWebAddress(std::string_view url);

// The address as it may go into a log line: control characters (a line break from a
// server's document, say) are shown as '?'.
std::string printableAddress(std::string_view url);

}  // namespace platform
