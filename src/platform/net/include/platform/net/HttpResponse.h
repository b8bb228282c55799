#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Response headers in the order the server sent them (the final response after redirects).
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What a finished request received. Any status counts as finished (a 404 page too).
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    std::vector<uint8_t> body;

    // Value of the first header of that name (names compare without case).
    std::optional<std::string> header(std::string_view name) const;
    // The body converted to UTF-8 from the charset the Content-Type declares
    // (ISO-8859-1 when it declares none or one this platform does not know).
    std::string decodedText() const;
};

}  // namespace platform
