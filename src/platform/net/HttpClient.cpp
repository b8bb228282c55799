#include "platform/net/HttpClient.h"

#include <map>

#include "HttpWorker.h"
#include "platform/core/EventLog.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpRequest.h"

namespace platform {

// Main-thread bookkeeping: which request each transfer belongs to.
struct HttpClient::State {
    RunLoopHandle mainLoop;
    std::map<uint64_t, std::shared_ptr<HttpRequest>> running;
    uint64_t nextTransferId = 1;
    std::unique_ptr<HttpWorker> worker;

    void deliver(uint64_t id, TransferResult&& result) {
        auto found = running.find(id);
        if (found == running.end()) return;  // cancelled meanwhile
        auto request = found->second;
        running.erase(found);
        request->complete(std::move(result));
    }
};

namespace {

// The worker must be joined before the main thread's run loop goes away, since the
// worker posts to it; objects local to a thread end before that thread's loop when they
// were made after it.
struct ShutdownWhenMainThreadEnds {
    ~ShutdownWhenMainThreadEnds() { HttpClient::shared().shutdown(); }
};

}  // namespace

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : state_(std::make_shared<State>()) {
    state_->mainLoop = RunLoop::main().handle();
}

HttpClient::~HttpClient() {
    // At process exit: nothing can be delivered any more.
    state_->worker.reset();
    state_->running.clear();
}

void HttpClient::shutdown() {
    state_->worker.reset();
    auto running = std::move(state_->running);
    state_->running.clear();
    for (auto& [id, request] : running)
        request->failLater(HttpError{HttpError::Kind::Cancelled, "cancelled"});
}

size_t HttpClient::runningCount() const {
    return state_->running.size();
}

void HttpClient::send(const std::shared_ptr<HttpRequest>& request) {
    static thread_local ShutdownWhenMainThreadEnds shutdownGuard;
    (void)shutdownGuard;

    if (!state_->worker) {
        std::weak_ptr<State> weakState = state_;
        RunLoopHandle mainLoop = state_->mainLoop;
        state_->worker =
            std::make_unique<HttpWorker>([weakState, mainLoop](uint64_t id, TransferResult result) {
                // Shared, so that the body is not copied along with the callback.
                auto outcome = std::make_shared<TransferResult>(std::move(result));
                mainLoop.post([weakState, id, outcome] {
                    if (auto state = weakState.lock()) state->deliver(id, std::move(*outcome));
                });
            });
    }
    uint64_t id = state_->nextTransferId++;
    request->transferId_ = id;
    state_->running[id] = request;
    state_->worker->add(id, TransferSettings{request->url(), request->timeout(),
                                             request->longestDuration(), request->maxBodySize()});
    EventLog::emit("http.get", {{"url", request->url()}});
}

void HttpClient::abort(HttpRequest& request) {
    if (state_->running.erase(request.transferId_) && state_->worker)
        state_->worker->abort(request.transferId_);
}

}  // namespace platform
