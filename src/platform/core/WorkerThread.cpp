/*
 * Runs a run loop on its own named thread, which takes jobs through a handle until it is stopped
 * and joined.
 */
#include "platform/core/WorkerThread.h"

#include <future>

#include "platform/core/Thread.h"

namespace platform {

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {}

WorkerThread::~WorkerThread() {
    stop();
    join();
}

bool WorkerThread::start(std::function<void()> setUp) {
    // A stopped thread must be joined before another start succeeds.
    if (thread_.joinable()) return false;
    std::promise<RunLoopHandle> ready;
    std::future<RunLoopHandle> handle = ready.get_future();
    running_ = true;
    thread_ = std::thread([this, ready = std::move(ready), setUp = std::move(setUp)]() mutable {
        setCurrentThreadName(name_);
        RunLoop& loop = RunLoop::current();
        if (setUp) setUp();
        ready.set_value(loop.handle());
        loop.run();
        running_ = false;
    });
    // Blocks until setUp has finished on the new thread.
    loop_ = handle.get();
    // A loop not yet running counts as idle, so virtual time could otherwise pass it by.
    loop_.waitUntilRunning();
    return true;
}

bool WorkerThread::post(std::function<void()> job) const {
    return loop_.post(std::move(job));
}

void WorkerThread::stop() {
    // Queued like a job, so work already due runs first.
    loop_.post([] { RunLoop::current().stop(); });
}

void WorkerThread::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform
