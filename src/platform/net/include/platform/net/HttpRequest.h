#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpResponse.h"

namespace platform {

struct TransferResult;

// One asynchronous GET of an http or https address. Transfers run on the HTTP client's
// worker thread; the finished or failed callback runs on the main run loop, exactly once,
// and is then released. Callbacks are plain functions: when their owner may go first,
// give the request that owner as its target. Use a request from the main thread only.
// While it runs the client keeps it alive, so the caller need not hold it.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    enum class State { Ready, Running, Finished, Failed };
    using Callback = std::function<void(HttpRequest&)>;

    static constexpr double kDefaultTimeout = 10.0;
    static constexpr double kDefaultLongestDuration = 60.0;
    static constexpr size_t kDefaultMaxBodySize = 16 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    static std::shared_ptr<HttpRequest> create(std::string url);

    const std::string& url() const { return url_; }

    // A number of the caller's choosing (which of several downloads this is).
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }

    // Seconds without any data from the server after which the request fails (the
    // connection counts from the start); a non-positive value means the default.
    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }

    // Seconds from the start after which the request fails even while data still trickles
    // in, so that a server sending a byte now and then cannot hold it for ever; a
    // non-positive value means the default.
    double longestDuration() const { return longestDuration_; }
    void setLongestDuration(double seconds) { longestDuration_ = seconds; }

    // A response body larger than this fails the request.
    size_t maxBodySize() const { return maxBodySize_; }
    void setMaxBodySize(size_t bytes) { maxBodySize_ = bytes; }

    void setOnFinished(Callback callback) { onFinished_ = std::move(callback); }
    void setOnFailed(Callback callback) { onFailed_ = std::move(callback); }
    // With a target, the callbacks never run once the target is gone.
    void setTarget(RunLoop::Target target);

    // Sends the request (once). An address other than http or https is refused: the
    // request fails without anything being sent.
    void start();
    // Stops a request that has not ended; it fails with a "cancelled" error, delivered
    // from the main loop like any other outcome.
    void cancel();
    // Cancels without calling back: for an owner that is going away.
    void clearCallbacksAndCancel();

    State state() const { return state_; }
    bool isDone() const { return state_ == State::Finished || state_ == State::Failed; }

    // After finishing: what the server sent.
    const HttpResponse& response() const { return response_; }
    int status() const { return response_.status; }
    const std::vector<uint8_t>& body() const { return response_.body; }
    // The body as UTF-8 text (see HttpResponse::decodedText), decoded on first use.
    const std::string& text() const;
    std::optional<std::string> header(std::string_view name) const {
        return response_.header(name);
    }

    // After failing: why.
    const HttpError& error() const { return error_; }

private:
    friend class HttpClient;
    friend class HttpRequestQueue;

    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    // Called by the client on the main thread with the outcome of the transfer.
    void complete(TransferResult&& result);
    // Marks the request failed now and delivers the failure from the main loop.
    void failLater(HttpError error);
    void deliver();

    std::string url_;
    int64_t tag_ = 0;
    double timeout_ = kDefaultTimeout;
    double longestDuration_ = kDefaultLongestDuration;
    size_t maxBodySize_ = kDefaultMaxBodySize;
    Callback onFinished_;
    Callback onFailed_;
    // The queue's hook, run after the caller's callback.
    Callback onEnded_;
    bool hasTarget_ = false;
    RunLoop::Target target_;

    State state_ = State::Ready;
    bool delivered_ = false;
    uint64_t transferId_ = 0;
    HttpResponse response_;
    mutable std::optional<std::string> text_;
    HttpError error_;
};

}  // namespace platform
