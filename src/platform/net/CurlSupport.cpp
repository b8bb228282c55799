/*
 * Threads racing to the first call wait until libcurl's setup finishes.
 */
#include "CurlSupport.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace platform
