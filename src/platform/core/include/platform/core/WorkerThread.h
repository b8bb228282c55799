#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/RunLoop.h"

namespace platform {

// A thread with its own run loop, for work that must not hold up the main thread. Its owner
// starts it and joins it; work reaches it through post(). Stopping lets the work posted
// before run first; the thread's loop ends with the thread, after which posting is a quiet
// no-op. The destructor stops and joins a thread that is still running.
class WorkerThread {
public:
    explicit WorkerThread(std::string name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread and returns once its loop runs, so work may be posted at once.
    // `setUp` runs first, on the thread itself (a timer it schedules belongs to its loop).
    // False, doing nothing, while the thread is started and not yet joined.
    bool start(std::function<void()> setUp = {});
    // Runs `job` on the thread; false (and the job dropped) once its loop has ended.
    bool post(std::function<void()> job) const;
    // Asks the thread to end once the work posted before has run; does not wait.
    void stop();
    // Waits for the thread to end (after stop()); does nothing when it is not started.
    void join();
    // True from start() until the thread's loop has stopped running.
    bool isRunning() const { return running_.load(); }
    RunLoopHandle loop() const { return loop_; }

private:
    std::string name_;
    std::thread thread_;
    RunLoopHandle loop_;
    std::atomic<bool> running_{false};
};

}  // namespace platform
