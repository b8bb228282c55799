#pragma once

#include <string>

namespace platform {

// Why a request failed, with a readable description for the log.
struct HttpError {
    enum class Kind {
        Cancelled,
        TimedOut,          // no data for the request's time-out
        ConnectionFailed,  // refused or unreachable
        HostNotFound,
        ResponseTooLarge,  // body over the request's size cap
        TooManyRedirects,
        UnsupportedAddress,  // not a well-formed http or https address
        SecureConnectionFailed,
        TransferFailed,  // any other network or protocol failure
    };

    Kind kind = Kind::TransferFailed;
    // For example "timed out", "connection refused (Failed to connect to ...)".
    std::string description;
};

}  // namespace platform
