#include "HttpWorker.h"

#include <algorithm>
#include <chrono>

#include "CurlSupport.h"

namespace platform {

namespace {

// Longest nap between checks of the time-outs when nothing else wakes the thread.
constexpr int kLongestWaitMs = 1000;

}  // namespace

HttpWorker::HttpWorker(Delivery deliver) : deliver_(std::move(deliver)) {
    ensureCurlInitialised();
    multi_ = curl_multi_init();
    thread_.start([multi = multi_] {
        RunLoop& loop = RunLoop::current();
        // Transfers run in real time: the virtual clock of a headless run does not wait for
        // them.
        loop.setOutsideVirtualTime(true);
        // Work posted from another thread ends a wait on the sockets.
        if (multi) loop.setWakeupHandler([multi] { curl_multi_wakeup(multi); });
    });
}

HttpWorker::~HttpWorker() {
    thread_.stop();
    thread_.join();
    for (auto& [id, transfer] : transfers_)
        curl_multi_remove_handle(multi_, transfer->handle());
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
}

void HttpWorker::add(uint64_t id, TransferSettings settings) {
    if (!multi_) {
        TransferResult result;
        result.error = HttpError{HttpError::Kind::TransferFailed,
                                 "transfer failed (the network library could not start)"};
        deliver_(id, std::move(result));
        return;
    }
    thread_.post(
        [this, id, settings = std::move(settings)]() mutable { begin(id, std::move(settings)); });
}

void HttpWorker::abort(uint64_t id) {
    thread_.post([this, id] { remove(id); });
}

void HttpWorker::begin(uint64_t id, TransferSettings settings) {
    auto transfer =
        std::make_unique<CurlTransfer>(id, std::move(settings), std::chrono::steady_clock::now());
    if (!transfer->isReady() || curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK) {
        deliver_(id, transfer->failure());
        return;
    }
    transfers_[id] = std::move(transfer);
    schedulePump();
}

void HttpWorker::schedulePump() {
    if (pumpPending_) return;
    pumpPending_ = true;
    RunLoop::current().post([this] { pump(); });
}

void HttpWorker::pump() {
    pumpPending_ = false;
    int running = 0;
    curl_multi_perform(multi_, &running);
    collectFinished();
    expireIdle();
    if (transfers_.empty()) return;
    // Sleeps until a socket is ready, curl's own timer is due, work is posted
    // (curl_multi_wakeup) or the next time-out is due; the posted work runs before the
    // next pump.
    curl_multi_poll(multi_, nullptr, 0, millisecondsUntilNextDeadline(), nullptr);
    schedulePump();
}

void HttpWorker::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CurlTransfer* transfer = CurlTransfer::fromHandle(message->easy_handle);
        CURLcode code = message->data.result;  // read before the handle is removed
        uint64_t id = transfer->id();
        TransferResult result = transfer->finish(code);
        remove(id);
        deliver_(id, std::move(result));
    }
}

void HttpWorker::expireIdle() {
    auto now = std::chrono::steady_clock::now();
    std::vector<uint64_t> expired;
    for (auto& [id, transfer] : transfers_)
        if (transfer->deadline() <= now) expired.push_back(id);
    for (uint64_t id : expired) {
        TransferResult result = transfers_[id]->timedOut();
        remove(id);
        deliver_(id, std::move(result));
    }
}

int HttpWorker::millisecondsUntilNextDeadline() const {
    auto now = std::chrono::steady_clock::now();
    int wait = kLongestWaitMs;
    for (auto& [id, transfer] : transfers_) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(transfer->deadline() - now);
        wait = std::min<int>(wait, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    }
    return wait;
}

void HttpWorker::remove(uint64_t id) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    curl_multi_remove_handle(multi_, found->second->handle());
    transfers_.erase(found);
}

}  // namespace platform
