/*
 * Takes one GET from Ready through Running to Finished or Failed. An accepted address goes to the
 * shared client, whose result comes back through complete(), while a refusal or a cancel goes
 * through failLater(). Both ways end in deliver(), which runs the callbacks at most once.
 */
#include "platform/net/HttpRequest.h"

#include "Transfer.h"
#include "WebAddress.h"
#include "platform/net/HttpClient.h"

namespace platform {

std::shared_ptr<HttpRequest> HttpRequest::create(std::string url) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url)));
}

void HttpRequest::setTarget(RunLoop::Target target) {
    target_ = std::move(target);
    hasTarget_ = true;
}

void HttpRequest::start() {
    if (state_ != State::Ready) return;
    state_ = State::Running;
    if (!isWebAddress(url_)) {
        failLater(
            HttpError{HttpError::Kind::UnsupportedAddress,
                      "unsupported address (only http and https): " + printableAddress(url_)});
        return;
    }
    HttpClient::shared().send(shared_from_this());
}

const std::string& HttpRequest::text() const {
    // Decoded on the first call and kept, so the returned reference stays good for later calls.
    if (!text_) text_ = response_.decodedText();
    return *text_;
}

void HttpRequest::cancel() {
    if (isDone()) return;
    // Taking the transfer off the client's list first means a result already on its way finds no
    // request.
    if (state_ == State::Running) HttpClient::shared().abort(*this);
    failLater(HttpError{HttpError::Kind::Cancelled, "cancelled"});
}

void HttpRequest::clearCallbacksAndCancel() {
    onFinished_ = nullptr;
    onFailed_ = nullptr;
    // Cleared too, so a queue being destroyed is not called back.
    onEnded_ = nullptr;
    cancel();
}

void HttpRequest::complete(TransferResult&& result) {
    if (state_ != State::Running) return;
    if (result.error) {
        state_ = State::Failed;
        error_ = std::move(*result.error);
    } else {
        state_ = State::Finished;
        response_ = std::move(result.response);
    }
    deliver();
}

// The state changes at once but the callbacks wait for the main loop, so none runs inside start()
// or cancel().
void HttpRequest::failLater(HttpError error) {
    if (isDone()) return;
    state_ = State::Failed;
    error_ = std::move(error);
    RunLoop::main().post([self = shared_from_this()] { self->deliver(); });
}

void HttpRequest::deliver() {
    if (delivered_) return;
    delivered_ = true;
    // A callback may drop the last outside reference to this request.
    auto keepAlive = shared_from_this();
    // Callbacks are taken out first: they run once, and what they hold is released after.
    Callback callback = std::move(state_ == State::Finished ? onFinished_ : onFailed_);
    Callback ended = std::move(onEnded_);
    onFinished_ = nullptr;
    onFailed_ = nullptr;
    onEnded_ = nullptr;
    std::shared_ptr<const void> target;
    if (hasTarget_) target = target_.lock();
    if (callback && (!hasTarget_ || target)) callback(*this);
    // Runs even when the target is gone, since a queue relies on it to free the slot.
    if (ended) ended(*this);
}

}  // namespace platform
