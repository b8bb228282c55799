#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "CurlTransfer.h"
#include "Transfer.h"
#include "platform/core/WorkerThread.h"

namespace platform {

// The thread that runs every transfer on one curl multi handle. Transfers are added and
// aborted from any thread; each outcome goes to `deliver`, called on the worker thread.
// An aborted transfer delivers nothing. The destructor aborts what is left and joins.
class HttpWorker {
public:
    using Delivery = std::function<void(uint64_t id, TransferResult result)>;

    explicit HttpWorker(Delivery deliver);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void add(uint64_t id, TransferSettings settings);
    void abort(uint64_t id);

private:
    // Worker thread only, from here on.
    void begin(uint64_t id, TransferSettings settings);
    // Moves the transfers on; while any runs, waits for their sockets (or for work posted
    // from another thread) and comes back.
    void pump();
    void schedulePump();
    void collectFinished();
    void expireIdle();
    int millisecondsUntilNextDeadline() const;
    void remove(uint64_t id);

    Delivery deliver_;
    CURLM* multi_;
    std::map<uint64_t, std::unique_ptr<CurlTransfer>> transfers_;
    bool pumpPending_ = false;
    WorkerThread thread_{"http"};
};

}  // namespace platform
