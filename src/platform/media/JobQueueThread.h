#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// One long-lived thread that runs the jobs posted to it, one after the other in the order
// posted. It is never joined: it waits for work until the process ends, so it must never be
// destroyed either (make it with new and keep it).
class JobQueueThread {
public:
    // `setUp` runs first, on the thread itself.
    explicit JobQueueThread(std::function<void()> setUp = {});
    JobQueueThread(const JobQueueThread&) = delete;
    JobQueueThread& operator=(const JobQueueThread&) = delete;

    void post(std::function<void()> job);
    // Whether the caller is this thread.
    bool isCurrent() const { return std::this_thread::get_id() == threadId_; }

private:
    void loop(const std::function<void()>& setUp);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::thread::id threadId_;
};

}  // namespace platform
