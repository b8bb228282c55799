#pragma once

#include <string>

namespace platform {

// Opens web pages (store pages) in the desktop's browser. Every accepted address is
// recorded as a "url.open" event; headless, that is all that happens.
class UrlOpener {
public:
    static void setHeadless(bool headless);
    static bool isHeadless();

    // The program given the address as its only argument ("xdg-open", found on PATH).
    static void setLauncher(std::string program);
    static std::string launcher();

    // True when the address was accepted and (with a desktop) the launcher started.
    // Only well-formed http and https addresses are accepted; others are logged and
    // refused. The launcher runs without a shell and is never waited for.
    static bool open(const std::string& url);
};

// The platform's "open this address": UrlOpener::open.
bool openURL(const std::string& url);

}  // namespace platform
