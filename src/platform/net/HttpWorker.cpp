#include "HttpWorker.h"

#include <algorithm>

#include "CurlSupport.h"
#include "platform/core/Thread.h"

namespace platform {

namespace {

// Longest nap between checks of the time-outs when nothing else wakes the thread.
constexpr int kLongestWaitMs = 1000;

}  // namespace

HttpWorker::HttpWorker(Delivery deliver) : deliver_(std::move(deliver)) {
    ensureCurlInitialised();
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (multi_) curl_multi_wakeup(multi_);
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
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(Command{id, false, std::move(settings)});
    }
    curl_multi_wakeup(multi_);
}

void HttpWorker::abort(uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(Command{id, true, {}});
    }
    if (multi_) curl_multi_wakeup(multi_);
}

void HttpWorker::run() {
    setCurrentThreadName("http");
    if (!multi_) return;
    while (applyCommands()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        collectFinished();
        expireIdle();
        // Sleeps until a socket is ready, curl's own timer is due, a command arrives
        // (curl_multi_wakeup) or the next time-out is due.
        curl_multi_poll(multi_, nullptr, 0, millisecondsUntilNextDeadline(), nullptr);
    }
}

bool HttpWorker::applyCommands() {
    std::vector<Command> commands;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        commands.swap(commands_);
    }
    auto now = std::chrono::steady_clock::now();
    for (auto& command : commands) {
        if (command.abort) {
            remove(command.id);
            continue;
        }
        auto transfer =
            std::make_unique<CurlTransfer>(command.id, std::move(command.settings), now);
        if (!transfer->isReady() || curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK) {
            deliver_(command.id, transfer->failure());
            continue;
        }
        transfers_[command.id] = std::move(transfer);
    }
    return true;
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
