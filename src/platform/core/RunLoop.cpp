/*
 * Queues callbacks per thread and runs them by due time, ties in queuing order. Posts, delayed
 * calls and timers become items that addItem appends under the loop's mutex; run and runUntil take
 * them out through takeNextDue, call them in runItem with that mutex released, and sleep in
 * waitForWork. Under virtual time runUntil also drives the clock for the other running loops: it
 * waits until they are idle, jumps to the earliest due time and repeats. Loops belong to their
 * threads, while handles and timers hold weak references that may outlive them.
 */
#include "platform/core/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"

namespace platform {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Every loop that has not ended. Lock order: the registry before any loop's mutex. A loop
// leaves the registry (under its lock) before it can be destroyed, so a loop reached while
// the registry is locked is alive.
struct Registry {
    std::mutex mutex;
    std::vector<RunLoop*> loops;
    std::atomic<RunLoop*> main{nullptr};
    std::atomic<std::thread::id> mainThread{};
    // Its own lock, so a loop's callback can reach the main loop while the registry is
    // held by a thread waiting for that very loop.
    std::mutex mainMutex;
    std::weak_ptr<RunLoop> mainLoop;
};

Registry& registry() {
    // Never destroyed: threads that end after the main thread's static destructors still
    // leave it.
    static Registry* r = new Registry;
    return *r;
}

std::atomic<uint64_t> nextItemId{1};

// Compares ownership, not addresses, so it still works after the target has expired. Two empty
// targets count as the same.
bool sameOwner(const RunLoop::Target& a, const RunLoop::Target& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// The calling thread's loop; ending the thread ends its loop, whoever still holds it.
struct RunLoop::ThreadLoop {
    std::shared_ptr<RunLoop> loop;
    ~ThreadLoop() {
        if (!loop) return;
        // Called explicitly because another shared owner may keep the object alive past its
        // thread; later posts must then be refused.
        loop->end();
        loop.reset();
    }
};

RunLoop::ThreadLoop& RunLoop::threadLoop() {
    thread_local ThreadLoop slot;
    return slot;
}

// --- Timer ---

void Timer::invalidate() {
    if (auto loop = loop_.lock()) loop->removeTimerItem(itemId_);
}

bool Timer::isValid() const {
    auto loop = loop_.lock();
    return loop && loop->timerIsScheduled(itemId_);
}

// --- RunLoopHandle ---

bool RunLoopHandle::post(std::function<void()> callback) const {
    return postAfterDelay(0, std::move(callback));
}

bool RunLoopHandle::postAfterDelay(double seconds, std::function<void()> callback) const {
    auto loop = loop_.lock();
    // False means the callback was dropped, because the loop is destroyed or, in addItem below,
    // has ended.
    if (!loop) return false;
    RunLoop::Item item;
    item.due = Clock::now() + std::max(0.0, seconds);
    item.callback = std::move(callback);
    return loop->addItem(std::move(item));
}

void RunLoopHandle::stop() const {
    if (auto loop = loop_.lock()) loop->stop();
}

void RunLoopHandle::waitUntilRunning() const {
    auto loop = loop_.lock();
    if (!loop) return;
    std::unique_lock lock(loop->mutex_);
    // Also wakes on ended_, so a loop that ends without running does not leave the caller blocked.
    loop->idleChanged_.wait(lock, [&] { return loop->running_ || loop->ended_; });
}

bool RunLoopHandle::hasEnded() const {
    auto loop = loop_.lock();
    if (!loop) return true;
    std::lock_guard lock(loop->mutex_);
    return loop->ended_;
}

bool RunLoopHandle::operator==(const RunLoopHandle& other) const {
    return sameOwner(loop_, other.loop_);
}

// --- RunLoop: lifetime ---

RunLoop::RunLoop() : thread_(std::this_thread::get_id()) {
    std::lock_guard lock(registry().mutex);
    registry().loops.push_back(this);
}

RunLoop::~RunLoop() {
    end();
}

void RunLoop::end() {
    {
        // Taking this lock also waits out a thread that is walking the registry and may be using
        // this loop.
        std::lock_guard lock(registry().mutex);
        auto& loops = registry().loops;
        loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
    }
    {
        std::lock_guard lock(registry().mainMutex);
        if (registry().main.load() == this) {
            registry().main.store(nullptr);
            registry().mainLoop.reset();
        }
    }
    std::vector<Item> released;  // callbacks may post elsewhere: destroyed outside the lock
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard lock(mutex_);
        // Makes a second call harmless: the thread slot ends the loop, and the destructor calls
        // here again.
        if (ended_) return;
        ended_ = true;
        released.swap(items_);
        handler = std::move(wakeupHandler_);
        wake_.notify_all();
        idleChanged_.notify_all();
    }
}

RunLoop& RunLoop::current() {
    ThreadLoop& slot = threadLoop();
    if (!slot.loop) slot.loop.reset(new RunLoop());
    return *slot.loop;
}

RunLoop& RunLoop::main() {
    RunLoop* m = registry().main.load();
    if (m) return *m;
    // With no main loop marked, the calling thread becomes the main one, so the first caller
    // decides.
    markCurrentAsMain();
    return *registry().main.load();
}

RunLoopHandle RunLoop::mainHandle() {
    std::lock_guard lock(registry().mainMutex);
    return RunLoopHandle(registry().mainLoop);
}

void RunLoop::markCurrentAsMain() {
    RunLoop& loop = current();
    {
        std::lock_guard lock(registry().mainMutex);
        registry().main.store(&loop);
        registry().mainThread.store(std::this_thread::get_id());
        registry().mainLoop = loop.weak_from_this();
    }
    setCurrentThreadName("main");
}

bool RunLoop::isMain() const {
    return registry().main.load() == this;
}

bool RunLoop::isMainThreadOrUnmarked() {
    const std::thread::id main = registry().mainThread.load();
    // A default id stands for "none marked", in which case any thread passes.
    return main == std::thread::id() || main == std::this_thread::get_id();
}

RunLoopHandle RunLoop::handle() {
    return RunLoopHandle(weak_from_this());
}

bool RunLoop::isCurrent() const {
    return std::this_thread::get_id() == thread_;
}

// --- RunLoop: scheduling ---

bool RunLoop::addItem(Item item) {
    std::shared_ptr<const std::function<void()>> handler;
    {
        std::lock_guard lock(mutex_);
        if (ended_) return false;
        // Zero means no id yet. Timers arrive with one, since their Timer object needs it before
        // the item is queued.
        if (item.id == 0) item.id = nextItemId++;
        // Breaks ties between equal due times, so posts with the same due time run in the order
        // they were queued.
        item.seq = nextSeq_++;
        items_.push_back(std::move(item));
        // The count is what a sleeping waitForWork checks; a notification alone would not end its
        // wait.
        ++wakeCount_;
        wake_.notify_all();
        // The loop's own thread needs no wakeup. The handler is called after the lock is released,
        // so it may call back into the loop.
        if (!isCurrent()) handler = wakeupHandler_;
    }
    if (handler) (*handler)();
    return true;
}

std::shared_ptr<Timer> RunLoop::addTimer(double interval, bool repeats, bool hasTarget,
                                         Target target, std::function<void()> callback) {
    Item item;
    item.id = nextItemId++;
    item.due = Clock::now() + interval;
    item.hasTarget = hasTarget;
    item.target = std::move(target);
    // Shared, so a callback that invalidates its own timer does not destroy itself while running.
    item.timerCallback = std::make_shared<std::function<void()>>(std::move(callback));
    item.repeats = repeats;
    item.interval = interval;
    auto timer = std::shared_ptr<Timer>(new Timer(weak_from_this(), item.id, interval, repeats));
    // If the loop has ended the item is refused, and the returned timer simply reports itself as
    // not valid.
    addItem(std::move(item));
    return timer;
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Target target,
                                              std::function<void()> callback) {
    return addTimer(interval, repeats, true, std::move(target), std::move(callback));
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats,
                                              std::function<void()> callback) {
    return addTimer(interval, repeats, false, {}, std::move(callback));
}

void RunLoop::performAfterDelay(Target target, std::function<void()> callback, double seconds) {
    Item item;
    item.due = Clock::now() + std::max(0.0, seconds);
    // Tells "no target" apart from "target gone": an item with a target is skipped once that
    // target expires.
    item.hasTarget = true;
    item.target = std::move(target);
    item.callback = std::move(callback);
    item.delayedCall = true;
    addItem(std::move(item));
}

void RunLoop::cancelPerformRequests(const Target& target) {
    // Declared before the lock, so it is destroyed after the unlock; a captured object's
    // destructor may then use this loop.
    std::vector<std::function<void()>> released;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    for (auto it = items_.begin(); it != items_.end();) {
        // Timers on the same target stay scheduled, because delayedCall is set just by
        // performAfterDelay.
        if (it->delayedCall && it->hasTarget && sameOwner(it->target, target)) {
            released.push_back(std::move(it->callback));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
}

void RunLoop::post(std::function<void()> callback) {
    postAfterDelay(0, std::move(callback));
}

void RunLoop::postAfterDelay(double seconds, std::function<void()> callback) {
    Item item;
    item.due = Clock::now() + std::max(0.0, seconds);
    item.callback = std::move(callback);
    addItem(std::move(item));
}

void RunLoop::removeTimerItem(uint64_t itemId) {
    std::shared_ptr<std::function<void()>> released;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        // The timerCallback test limits this to timers. A one-shot timer that has begun firing is
        // already out of the queue, so nothing is found.
        if (it->id == itemId && it->timerCallback) {
            released = std::move(it->timerCallback);
            items_.erase(it);
            return;
        }
    }
}

bool RunLoop::timerIsScheduled(uint64_t itemId) const {
    // A repeating timer stays queued while its callback runs and counts as scheduled; a one-shot
    // timer does not.
    std::lock_guard lock(mutex_);
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Item& i) { return i.id == itemId && i.timerCallback; });
}

// --- RunLoop: running ---

bool RunLoop::takeNextDue(double limit, Due& out) {
    // Picks the earliest item due by the limit, lowest seq on a tie, and hands it over in out so
    // that it can run without the lock.
    std::lock_guard lock(mutex_);
    auto best = items_.end();
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->due > limit) continue;
        if (best == items_.end() || it->due < best->due ||
            (it->due == best->due && it->seq < best->seq))
            best = it;
    }
    if (best == items_.end()) return false;
    out.hasTarget = best->hasTarget;
    const bool targetGone = best->hasTarget && best->target.expired();
    if (best->repeats && !targetGone) {
        // The timer stays scheduled (shared, not copied); its next fire is one interval
        // after this one.
        out.target = best->target;
        out.timerCallback = best->timerCallback;
        // The floor keeps a zero interval from leaving the timer due at the same instant forever.
        const double interval = std::max(best->interval, 1e-4);
        const double now = Clock::now();
        double next = best->due + interval;
        // Real time skips missed fires: due 1.0, interval 0.5, now 2.2 steps through 1.5 and 2.0
        // to 2.5. Virtual time takes a single step, so no fire is lost.
        while (next <= now && !Clock::isVirtual())
            next += interval;
        best->due = next;
        // A fresh number puts the timer behind items already queued for the same time.
        best->seq = nextSeq_++;
    } else {
        // One-shot work, or a timer whose target has gone: it leaves the queue, and what it
        // holds is released by the caller, outside the lock.
        out.target = std::move(best->target);
        out.callback = std::move(best->callback);
        out.timerCallback = std::move(best->timerCallback);
        items_.erase(best);
    }
    return true;
}

bool RunLoop::runItem(Due& item) {
    std::shared_ptr<const void> keepAlive;
    if (item.hasTarget) {
        // Holds the target for the length of the callback, even if its other owners let go
        // meanwhile.
        keepAlive = item.target.lock();
        if (!keepAlive) return false;
    }
    if (item.timerCallback) {
        if (*item.timerCallback) (*item.timerCallback)();
    } else if (item.callback) {
        item.callback();
    }
    return true;
}

int RunLoop::runDue() {
    int count = 0;
    Due item;
    // Rereads the clock for each item, so work that callbacks post for now also runs before this
    // returns.
    while (takeNextDue(Clock::now(), item)) {
        if (runItem(item)) ++count;
        // Drops the callback and its captures before the next item is taken.
        item = Due{};
    }
    return count;
}

double RunLoop::nextDueLocked() const {
    double next = kNever;
    for (const Item& i : items_)
        next = std::min(next, i.due);
    return next;
}

bool RunLoop::idleLocked(double now) const {
    // These loops must not hold up virtual time, so they count as idle whatever is queued.
    if (!running_ || ended_ || outsideVirtualTime_) return true;
    // A running loop that is not waiting may be inside a callback that is about to post more work.
    if (!waiting_) return false;
    // A waiting loop with due work has been woken but has not yet taken it, so it is still busy.
    return std::none_of(items_.begin(), items_.end(), [&](const Item& i) { return i.due <= now; });
}

double RunLoop::nextDueTime() const {
    std::lock_guard lock(mutex_);
    return nextDueLocked();
}

bool RunLoop::hasPendingWork() const {
    std::lock_guard lock(mutex_);
    return !items_.empty();
}

void RunLoop::setWakeupHandler(std::function<void()> handler) {
    std::shared_ptr<const std::function<void()>> old;  // released outside the lock
    std::lock_guard lock(mutex_);
    // Moving leaves the member null, so an empty handler clears it. A thread already calling the
    // old one keeps it alive through its own shared pointer.
    old = std::move(wakeupHandler_);
    if (handler) wakeupHandler_ = std::make_shared<const std::function<void()>>(std::move(handler));
}

void RunLoop::setOutsideVirtualTime(bool outside) {
    std::lock_guard lock(mutex_);
    outsideVirtualTime_ = outside;
    // The flag is part of the idle test, so threads waiting in waitForOtherLoopsIdle must look
    // again.
    idleChanged_.notify_all();
}

void RunLoop::waitForWork(double deadline) {
    std::unique_lock lock(mutex_);
    // The stop request is left set here; run is what consumes it.
    if (stopRequested_ || ended_) return;
    const double next = std::min(nextDueLocked(), deadline);
    if (next <= Clock::now()) return;
    // Remembered under the same lock that posts take, so a post cannot slip in unseen between the
    // checks above and the wait.
    const uint64_t seen = wakeCount_;
    waiting_ = true;
    // Waiters can test idleness once the wait below releases the mutex.
    idleChanged_.notify_all();
    auto woken = [&] { return wakeCount_ != seen || stopRequested_; };
    // A timeout in real seconds means nothing under virtual time; advanceTo ends this wait through
    // wakeAll. An infinite due time needs no timeout either.
    if (Clock::isVirtual() || std::isinf(next)) {
        wake_.wait(lock, woken);
    } else {
        auto delay = std::chrono::duration<double>(next - Clock::now());
        wake_.wait_for(lock, delay, woken);
    }
    waiting_ = false;
}

bool RunLoop::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        running_ = true;
        idleChanged_.notify_all();
    }
    // Reads and clears the request in one step, so one stop ends one run. A stop made before run
    // ends it before the first item.
    const auto stopRequested = [this] {
        std::lock_guard lock(mutex_);
        const bool requested = stopRequested_;
        stopRequested_ = false;
        return requested;
    };
    for (;;) {
        // One item at a time, so a stop takes effect even while other threads keep posting.
        Due item;
        bool stopped = false;
        while (!(stopped = stopRequested()) && takeNextDue(Clock::now(), item)) {
            runItem(item);
            item = Due{};
        }
        if (stopped) break;
        waitForWork(kNever);
    }
    std::lock_guard lock(mutex_);
    running_ = false;
    idleChanged_.notify_all();
}

void RunLoop::stop() {
    std::shared_ptr<const std::function<void()>> handler;
    {
        // Notified under the lock: whoever calls this holds the loop alive until it returns.
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        ++wakeCount_;
        wake_.notify_all();
        // A stop from another thread also calls the handler, as a post does.
        if (!isCurrent()) handler = wakeupHandler_;
    }
    if (handler) (*handler)();
}

void RunLoop::runUntil(double limit) {
    if (!Clock::isVirtual()) {
        while (Clock::now() < limit) {
            runDue();
            waitForWork(limit);
        }
        // The loop above exits once the limit is reached, so work due by then gets a last pass.
        runDue();
        return;
    }
    auto othersNextDue = [this] {
        double next = kNever;
        std::lock_guard registryLock(registry().mutex);
        for (RunLoop* loop : registry().loops) {
            if (loop == this) continue;
            std::lock_guard lock(loop->mutex_);
            // Considers the loops that take part in virtual time; the others would offer due times
            // that nobody here waits for.
            if (loop->running_ && !loop->outsideVirtualTime_)
                next = std::min(next, loop->nextDueLocked());
        }
        return next;
    };
    for (;;) {
        // Due times are settled only when the other loops are idle, since a busy one may still
        // post something earlier.
        waitForOtherLoopsIdle();
        const double mine = nextDueTime();
        const double next = std::min(mine, othersNextDue());
        if (next > limit) break;
        // With mine 3, another loop's 2 and limit 5, the clock goes to 2, the next pass waits for
        // that loop, then it goes to 3, and finally to 5.
        if (next > Clock::now()) Clock::advanceTo(next);
        if (mine <= Clock::now()) {
            Due item;
            // Takes one item per pass, so work it posts to other loops is finished before the
            // clock can move.
            if (takeNextDue(Clock::now(), item)) runItem(item);
        }
    }
    Clock::advanceTo(limit);
    waitForOtherLoopsIdle();
}

void RunLoop::waitForOtherLoopsIdle() {
    // Null if the calling thread has no loop, in which case no registered loop is skipped.
    const RunLoop* self = threadLoop().loop.get();
    // The registry stays locked so no loop can end while it is being waited on.
    std::lock_guard registryLock(registry().mutex);
    for (RunLoop* loop : registry().loops) {
        if (loop == self) continue;
        std::unique_lock lock(loop->mutex_);
        // Bounded so a loop whose thread hangs cannot hang the caller forever.
        loop->idleChanged_.wait_for(lock, std::chrono::seconds(5),
                                    [&] { return loop->idleLocked(Clock::now()); });
    }
}

void RunLoop::wakeAll() {
    // Under the registry's lock, so every loop reached is alive; nothing is copied.
    std::lock_guard registryLock(registry().mutex);
    for (RunLoop* loop : registry().loops) {
        std::lock_guard lock(loop->mutex_);
        // Needed as well as the notification, because waitForWork goes back to sleep while the
        // count is unchanged.
        ++loop->wakeCount_;
        loop->wake_.notify_all();
    }
}

}  // namespace platform
