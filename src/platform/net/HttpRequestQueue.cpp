#include "platform/net/HttpRequestQueue.h"

#include <algorithm>

namespace platform {

std::shared_ptr<HttpRequestQueue> HttpRequestQueue::create() {
    return std::shared_ptr<HttpRequestQueue>(new HttpRequestQueue());
}

HttpRequestQueue::~HttpRequestQueue() {
    auto waiting = std::move(waiting_);
    auto running = std::move(running_);
    for (auto& request : waiting)
        request->clearCallbacksAndCancel();
    for (auto& request : running)
        request->clearCallbacksAndCancel();
}

void HttpRequestQueue::setMaxConcurrentRequests(int count) {
    maxConcurrent_ = std::max(1, count);
    startWhatFits();
}

void HttpRequestQueue::addRequest(const std::shared_ptr<HttpRequest>& request) {
    // A request belongs to one queue and runs once.
    if (!request || request->state() != HttpRequest::State::Ready || request->onEnded_) return;
    std::weak_ptr<HttpRequestQueue> queue = weak_from_this();
    request->onEnded_ = [queue](HttpRequest& ended) {
        if (auto self = queue.lock()) self->requestEnded(ended);
    };
    waiting_.push_back(request);
    startWhatFits();
}

void HttpRequestQueue::go() {
    started_ = true;
    startWhatFits();
}

void HttpRequestQueue::cancelAllRequests() {
    // Each failure is delivered later from the main loop, so the lists stay as they are
    // until then; copies keep this loop safe either way.
    auto waiting = waiting_;
    auto running = running_;
    for (auto& request : running)
        request->cancel();
    for (auto& request : waiting)
        request->cancel();
}

void HttpRequestQueue::requestEnded(HttpRequest& request) {
    auto isThisOne = [&](const std::shared_ptr<HttpRequest>& r) { return r.get() == &request; };
    std::erase_if(running_, isThisOne);
    std::erase_if(waiting_, isThisOne);
    if (request.state() == HttpRequest::State::Failed && cancelsAllOnFailure_) cancelAllRequests();
    startWhatFits();
    if (started_ && requestCount() == 0 && onRunDry_) {
        // A copy: the callback may replace it or drop the queue's owner.
        auto runDry = onRunDry_;
        runDry(*this);
    }
}

void HttpRequestQueue::startWhatFits() {
    if (!started_) return;
    while (running_.size() < static_cast<size_t>(maxConcurrent_)) {
        auto next = std::find_if(waiting_.begin(), waiting_.end(), [](const auto& r) {
            return r->state() == HttpRequest::State::Ready;
        });
        if (next == waiting_.end()) return;
        auto request = *next;
        waiting_.erase(next);
        running_.push_back(request);
        request->start();
    }
}

}  // namespace platform
