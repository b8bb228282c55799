#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/net/HttpError.h"
#include "platform/net/HttpResponse.h"

namespace platform {

// What the worker thread needs to run one GET.
struct TransferSettings {
    std::string url;
    double timeout = 10;
    // Seconds from the start within which the whole transfer must end, data or not.
    double longestDuration = 60;
    size_t maxBodySize = 0;
};

// The outcome of one transfer: a response, or an error.
struct TransferResult {
    std::optional<HttpError> error;
    HttpResponse response;
};

}  // namespace platform
