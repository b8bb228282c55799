#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CurlTransfer.h"
#include "Transfer.h"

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
    struct Command {
        uint64_t id;
        bool abort;
        TransferSettings settings;
    };

    void run();
    // Applies queued commands; false once the worker is asked to stop.
    bool applyCommands();
    void collectFinished();
    void expireIdle();
    int millisecondsUntilNextDeadline() const;
    void remove(uint64_t id);

    Delivery deliver_;
    CURLM* multi_;
    std::mutex mutex_;
    std::vector<Command> commands_;
    bool stopping_ = false;
    // Worker thread only.
    std::map<uint64_t, std::unique_ptr<CurlTransfer>> transfers_;
    std::thread thread_;
};

}  // namespace platform
