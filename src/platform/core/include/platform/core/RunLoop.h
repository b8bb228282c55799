#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class RunLoop;

// A timer created by RunLoop::scheduleTimer. It runs on the loop that made it, until
// invalidated; a timer whose target has gone, or whose loop has ended, never runs again.
// invalidate() and isValid() are safe from any thread.
class Timer {
public:
    void invalidate();
    bool isValid() const;
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

private:
    friend class RunLoop;
    Timer(std::weak_ptr<RunLoop> loop, uint64_t itemId, double interval, bool repeats)
        : loop_(std::move(loop)), itemId_(itemId), interval_(interval), repeats_(repeats) {}
    // Fixed at creation, so any thread may read them without a lock.
    const std::weak_ptr<RunLoop> loop_;
    const uint64_t itemId_;
    const double interval_;
    const bool repeats_;
};

// How another thread reaches a loop. It does not keep the loop alive: posting to or
// stopping a loop whose thread has ended is a quiet no-op.
class RunLoopHandle {
public:
    RunLoopHandle() = default;

    // Runs `callback` on the loop as soon as it gets to it; false (and the callback dropped)
    // when the loop has ended.
    bool post(std::function<void()> callback) const;
    // Runs `callback` on the loop after `seconds` of clock time; false when it has ended.
    bool postAfterDelay(double seconds, std::function<void()> callback) const;
    // Asks the loop's run() to return.
    void stop() const;
    // Blocks until the loop's thread has entered run() or ended (start-up of a worker).
    void waitUntilRunning() const;
    bool hasEnded() const;
    bool operator==(const RunLoopHandle& other) const;

private:
    friend class RunLoop;
    explicit RunLoopHandle(std::weak_ptr<RunLoop> loop) : loop_(std::move(loop)) {}
    std::weak_ptr<RunLoop> loop_;
};

// Work queue of one thread: timers, delayed calls and posted work, run in order of due
// time and then in the order they were scheduled. A loop belongs to its thread and ends
// with it; other threads reach it through a RunLoopHandle. Scheduling, cancelling and
// posting are thread-safe; callbacks run on the loop's own thread, without any lock held,
// and may schedule or cancel other work. Running a timer that is already scheduled
// allocates nothing.
class RunLoop : public std::enable_shared_from_this<RunLoop> {
public:
    using Target = std::weak_ptr<const void>;

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The loop of the calling thread, created on first use; it ends when the thread does.
    static RunLoop& current();
    // The main loop: the loop of the thread that called it first (or markAsMain). For the
    // main thread itself; other threads use mainHandle().
    static RunLoop& main();
    static RunLoopHandle mainHandle();
    // Makes the calling thread's loop the main loop (call once, at start).
    static void markCurrentAsMain();
    bool isMain() const;
    // True on the main loop's thread, or on any thread while no main loop is marked.
    static bool isMainThreadOrUnmarked();
    RunLoopHandle handle();
    // True on the thread this loop belongs to.
    bool isCurrent() const;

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

    // Runs `callback` on this loop as soon as it gets to it.
    void post(std::function<void()> callback);
    // Runs `callback` on this loop after `seconds` of clock time.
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

    // Clock time of the earliest pending item, or +infinity.
    double nextDueTime() const;
    bool hasPendingWork() const;
    // Called on the posting thread whenever work arrives from another thread, so a thread
    // that sleeps elsewhere (the window's event wait, a network poll) can wake up.
    void setWakeupHandler(std::function<void()> handler);
    // A loop that keeps its own pace (network transfers in real time): the virtual clock
    // neither waits for it nor moves to its due times.
    void setOutsideVirtualTime(bool outside);

    // Headless determinism: blocks until every loop other than the caller's has run all
    // work that is due at the current clock time and is waiting.
    static void waitForOtherLoopsIdle();
    // Wakes every loop so it re-reads the clock (virtual clock advances).
    static void wakeAll();

private:
    struct Item {
        uint64_t id = 0;
        double due = 0;
        uint64_t seq = 0;
        bool hasTarget = false;
        Target target;
        std::function<void()> callback;  // one-shot work
        // A timer's callback, shared so a repeating timer runs without copying it.
        std::shared_ptr<std::function<void()>> timerCallback;
        bool delayedCall = false;  // performAfterDelay: cancellable by target
        bool repeats = false;
        double interval = 0;
    };
    // What runs when an item is due, taken out of the queue under the lock.
    struct Due {
        bool hasTarget = false;
        Target target;
        std::function<void()> callback;
        std::shared_ptr<std::function<void()>> timerCallback;
    };
    struct ThreadLoop;
    static ThreadLoop& threadLoop();
    friend class Timer;
    friend class RunLoopHandle;

    RunLoop();
    // Marks the loop ended (its thread is finishing): pending work is released and
    // nothing new is accepted.
    void end();
    // False when the loop has ended and the item was dropped.
    bool addItem(Item item);
    void removeTimerItem(uint64_t itemId);
    bool timerIsScheduled(uint64_t itemId) const;
    // Takes the next item due at or before `limit` out of the queue (rescheduling a
    // repeating timer); false when none is due.
    bool takeNextDue(double limit, Due& out);
    // False when the item's target had gone and nothing ran.
    static bool runItem(Due& item);
    std::shared_ptr<Timer> addTimer(double interval, bool repeats, bool hasTarget, Target target,
                                    std::function<void()> callback);
    void waitForWork(double deadline);
    // Under mutex_.
    double nextDueLocked() const;
    bool idleLocked(double now) const;

    const std::thread::id thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idleChanged_;
    std::vector<Item> items_;
    uint64_t nextSeq_ = 1;
    bool stopRequested_ = false;
    bool waiting_ = false;
    bool running_ = false;
    bool ended_ = false;
    bool outsideVirtualTime_ = false;
    uint64_t wakeCount_ = 0;
    std::shared_ptr<const std::function<void()>> wakeupHandler_;
};

}  // namespace platform
