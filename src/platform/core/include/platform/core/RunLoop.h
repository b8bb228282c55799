#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class RunLoop;

// A timer created by RunLoop::scheduleTimer. It runs on the loop that made it, until
// invalidated; a timer whose target has gone never runs again.
class Timer {
public:
    void invalidate();
    bool isValid() const;
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

private:
    friend class RunLoop;
    Timer(RunLoop* loop, double interval, bool repeats)
        : loop_(loop), interval_(interval), repeats_(repeats) {}
    RunLoop* loop_;
    double interval_;
    bool repeats_;
    uint64_t itemId_ = 0;
};

// Work queue of one thread: timers, delayed calls and posted work, run in order of due
// time and then in the order they were scheduled. Scheduling, cancelling and posting
// are thread-safe; callbacks run on the loop's own thread, without any lock held, and may
// schedule or cancel other work.
class RunLoop {
public:
    using Target = std::weak_ptr<const void>;

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The loop of the calling thread, created on first use.
    static RunLoop& current();
    // The main loop: the loop of the thread that called it first (or markAsMain).
    static RunLoop& main();
    // Makes the calling thread's loop the main loop (call once, at start).
    static void markCurrentAsMain();
    bool isMain() const;

    // A timer firing every `interval` seconds (or once). With a target, it never fires
    // after the target is gone; invalidate() releases the callback (and what it holds).
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Target target,
                                         std::function<void()> callback);
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats,
                                         std::function<void()> callback);

    // Runs `callback` after `seconds`, unless the target is gone or its requests were
    // cancelled first.
    void performAfterDelay(Target target, std::function<void()> callback, double seconds);
    // Cancels every pending delayed call of `target` (timers are not affected).
    void cancelPerformRequests(const Target& target);

    // Runs `callback` on this loop as soon as it gets to it. Safe from any thread.
    void post(std::function<void()> callback);
    // Runs `callback` on this loop after `seconds` of clock time. Safe from any thread.
    void postAfterDelay(double seconds, std::function<void()> callback);

    // Runs everything due at or before `time`. On the virtual clock the clock is moved to
    // each item's due time before it runs and to `time` at the end; on the real clock
    // the call waits until `time`.
    void runUntil(double time);
    // Runs everything already due now; returns how many callbacks ran.
    int runDue();
    // Runs until stop() is called (from a callback or another thread).
    void run();
    void stop();
    // True while the loop's thread is inside run().
    bool isRunning() const;
    // Blocks until the loop's thread has entered run() (start-up of a worker thread).
    void waitUntilRunning();

    // Clock time of the earliest pending item, or +infinity.
    double nextDueTime() const;
    bool hasPendingWork() const;
    // Called (on any thread) whenever new work arrives from another thread, so an
    // event loop that sleeps elsewhere (the window's) can wake up.
    void setWakeupHandler(std::function<void()> handler);

    // Headless determinism: blocks until every loop other than the caller's has run all
    // work that is due at the current clock time and is waiting.
    static void waitForOtherLoopsIdle();
    // Wakes every loop so it re-reads the clock (virtual clock advances).
    static void wakeAll();

private:
    struct Item {
        uint64_t id;
        double due;
        uint64_t seq;
        bool hasTarget;
        Target target;
        std::function<void()> callback;
        bool delayedCall;              // performAfterDelay: cancellable by target
        std::shared_ptr<Timer> timer;  // null for one-shot work
    };

    RunLoop();
    uint64_t addItem(double due, bool hasTarget, Target target, std::function<void()> callback,
                     bool delayedCall, std::shared_ptr<Timer> timer);
    void removeTimerItem(uint64_t itemId);
    bool timerIsScheduled(uint64_t itemId) const;
    // Takes the next item due at or before `limit` out of the queue (rescheduling a
    // repeating timer); false when none is due.
    bool takeNextDue(double limit, Item& out);
    void runItem(Item& item);
    void waitForWork(double deadline);
    void notify();

    friend class Timer;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idleChanged_;
    std::vector<Item> items_;
    uint64_t nextSeq_ = 1;
    uint64_t nextId_ = 1;
    bool stopRequested_ = false;
    bool waiting_ = false;
    bool running_ = false;
    uint64_t wakeCount_ = 0;
    std::function<void()> wakeupHandler_;
};

}  // namespace platform
