#pragma once

namespace platform {

// curl_global_init, once per process, before the first use of libcurl.
void ensureCurlInitialised();

}  // namespace platform
