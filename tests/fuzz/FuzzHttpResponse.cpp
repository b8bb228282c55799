// The handling of a server's answer: header lookup, the charset of its content type and the
// body's conversion to UTF-8, for any headers and bytes a server may send.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/HttpResponse.h"
#include "platform/net/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // "Name: value" lines up to the first empty line, then the body.
    platform::HttpResponse response;
    response.status = 200;
    size_t at = 0;
    while (at < input.size()) {
        size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(at, end - at);
        at = end + 1;
        if (line.empty()) break;
        size_t colon = line.find(':');
        response.headers.emplace_back(
            std::string(line.substr(0, colon)),
            colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1)));
    }
    if (at < input.size()) response.body.assign(input.begin() + at, input.end());
    response.header("Content-Type");
    response.decodedText();
    if (auto type = response.header("content-type"))
        platform::decodeToUtf8(response.body, platform::charsetOfContentType(*type));
    return 0;
}
