/*
 * Decides whether an address may be used as a web address, leaving the parsing to curl, and makes
 * addresses fit for a log line.
 */
#include "WebAddress.h"

#include <curl/curl.h>

#include <memory>

#include "CurlSupport.h"

namespace platform {

bool isWebAddress(std::string_view url) {
    // The c_str() passed to curl ends at the first NUL, so anything after it would go unchecked.
    if (url.find('\0') != std::string_view::npos) return false;
    ensureCurlInitialised();
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed) return false;
    // Without flags curl insists on a scheme and refuses spaces and control characters.
    if (curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return false;
    char* scheme = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return false;
    // Copied first, because curl_free releases the string.
    std::string name(scheme);
    curl_free(scheme);
    char* host = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return false;
    bool hasHost = host[0] != '\0';
    curl_free(host);
    // curl reports the scheme in lower case.
    return hasHost && (name == "http" || name == "https");
}

std::string printableAddress(std::string_view url) {
    std::string text(url);
    // The cast keeps UTF-8 bytes from 0x80 up, which are negative where char is signed.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

}  // namespace platform
