/*
 * Runs posted jobs on one detached thread: post() appends under the mutex and loop() takes from
 * the front, sleeping while the queue is empty.
 */
#include "JobQueueThread.h"

namespace platform {

JobQueueThread::JobQueueThread(std::function<void()> setUp) {
    std::thread thread([this, setUp = std::move(setUp)] { loop(setUp); });
    threadId_ = thread.get_id();
    thread.detach();
}

void JobQueueThread::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_one();
}

void JobQueueThread::loop(const std::function<void()>& setUp) {
    if (setUp) setUp();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            // Moved out so that the job runs unlocked and may itself call post().
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace platform
