#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "Transfer.h"

namespace platform {

// One GET on a curl easy handle: sets the handle up, collects headers and body under the
// size cap, notes when data last arrived, and turns curl's result into a TransferResult.
// Lives on the worker thread.
class CurlTransfer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    CurlTransfer(uint64_t id, TransferSettings settings, TimePoint now);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    uint64_t id() const { return id_; }
    CURL* handle() const { return easy_; }
    // False when curl refused the set-up; failure() then says why.
    bool isReady() const { return ready_; }

    // When no data arrives before this moment, or the transfer has not ended by then, it
    // has timed out.
    TimePoint deadline() const;

    TransferResult finish(CURLcode code);
    TransferResult timedOut() const;
    TransferResult failure() const;

    static CurlTransfer* fromHandle(CURL* easy);

private:
    static size_t receiveBody(char* data, size_t size, size_t count, void* self);
    static size_t receiveHeader(char* data, size_t size, size_t count, void* self);
    void headerLine(std::string_view line);
    HttpError errorFor(CURLcode code) const;

    uint64_t id_;
    TransferSettings settings_;
    CURL* easy_ = nullptr;
    bool ready_ = false;
    CURLcode setupError_ = CURLE_OK;
    TimePoint started_;
    TimePoint lastData_;
    bool bodyTooLarge_ = false;
    HttpHeaders headers_;
    std::vector<uint8_t> body_;
    char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace platform
