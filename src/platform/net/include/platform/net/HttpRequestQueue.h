#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace platform {

// Runs a batch of requests together. It holds the requests added to it until go(),
// runs at most maxConcurrentRequests() of them at once, and by default cancels every
// request still waiting or running as soon as one fails (those fail too, and their
// failure callbacks run). After the last request has ended, and its own callback has
// run, the queue reports that it has run dry (a function, like the requests' callbacks).
// Main thread only.
class HttpRequestQueue : public std::enable_shared_from_this<HttpRequestQueue> {
public:
    using RunDryCallback = std::function<void(HttpRequestQueue&)>;

    static constexpr int kDefaultMaxConcurrentRequests = 4;

    static std::shared_ptr<HttpRequestQueue> create();
    // Dropping the queue cancels what it still holds, without calling back.
    ~HttpRequestQueue();
    HttpRequestQueue(const HttpRequestQueue&) = delete;
    HttpRequestQueue& operator=(const HttpRequestQueue&) = delete;

    int maxConcurrentRequests() const { return maxConcurrent_; }
    void setMaxConcurrentRequests(int count);

    bool cancelsAllOnFailure() const { return cancelsAllOnFailure_; }
    void setCancelsAllOnFailure(bool cancels) { cancelsAllOnFailure_ = cancels; }

    void setOnRunDry(RunDryCallback callback) { onRunDry_ = std::move(callback); }

    // Takes a request that has not been started; others are ignored. After go() it
    // starts as soon as there is room.
    void addRequest(const std::shared_ptr<HttpRequest>& request);
    void go();
    void cancelAllRequests();

    // Requests waiting or running.
    size_t requestCount() const { return waiting_.size() + running_.size(); }
    bool isStarted() const { return started_; }

private:
    HttpRequestQueue() = default;
    void requestEnded(HttpRequest& request);
    void startWhatFits();

    int maxConcurrent_ = kDefaultMaxConcurrentRequests;
    bool cancelsAllOnFailure_ = true;
    bool started_ = false;
    RunDryCallback onRunDry_;
    std::vector<std::shared_ptr<HttpRequest>> waiting_;
    std::vector<std::shared_ptr<HttpRequest>> running_;
};

}  // namespace platform
