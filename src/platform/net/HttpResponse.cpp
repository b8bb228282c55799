/*
 * Looks up response headers and turns the body into UTF-8 text, using the charset named by the
 * Content-Type header.
 */
#include "platform/net/HttpResponse.h"

#include <algorithm>

#include "platform/net/TextEncoding.h"

namespace platform {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    // Folds ASCII letters only, whatever the locale.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    // With repeated headers the first one wins.
    for (auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return std::nullopt;
}

std::string HttpResponse::decodedText() const {
    return decodeToUtf8(body, charsetOfContentType(header("Content-Type").value_or("")));
}

}  // namespace platform
