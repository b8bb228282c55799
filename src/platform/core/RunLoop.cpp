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

struct Registry {
    std::mutex mutex;
    std::vector<RunLoop*> loops;
    std::atomic<RunLoop*> main{nullptr};
};

Registry& registry() {
    static Registry r;
    return r;
}

thread_local std::unique_ptr<RunLoop> threadLoop;

bool sameOwner(const RunLoop::Target& a, const RunLoop::Target& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void Timer::invalidate() {
    RunLoop* loop = loop_;
    if (loop) loop->removeTimerItem(itemId_);
}

bool Timer::isValid() const {
    return loop_ && loop_->timerIsScheduled(itemId_);
}

RunLoop::RunLoop() {
    std::lock_guard lock(registry().mutex);
    registry().loops.push_back(this);
}

RunLoop::~RunLoop() {
    {
        std::lock_guard lock(registry().mutex);
        auto& loops = registry().loops;
        loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
        if (registry().main.load() == this) registry().main.store(nullptr);
    }
    std::lock_guard lock(mutex_);
    for (auto& item : items_)
        if (item.timer) item.timer->loop_ = nullptr;
}

RunLoop& RunLoop::current() {
    if (!threadLoop) threadLoop.reset(new RunLoop());
    return *threadLoop;
}

RunLoop& RunLoop::main() {
    RunLoop* m = registry().main.load();
    if (m) return *m;
    markCurrentAsMain();
    return *registry().main.load();
}

void RunLoop::markCurrentAsMain() {
    RunLoop& loop = current();
    registry().main.store(&loop);
    setCurrentThreadName("main");
}

bool RunLoop::isMain() const {
    return registry().main.load() == this;
}

uint64_t RunLoop::addItem(double due, bool hasTarget, Target target, std::function<void()> callback,
                          bool delayedCall, std::shared_ptr<Timer> timer) {
    uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        if (timer) {
            timer->itemId_ = id;
            timer->loop_ = this;
        }
        items_.push_back(Item{id, due, nextSeq_++, hasTarget, std::move(target),
                              std::move(callback), delayedCall, std::move(timer)});
    }
    notify();
    return id;
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Target target,
                                              std::function<void()> callback) {
    auto timer = std::shared_ptr<Timer>(new Timer(this, interval, repeats));
    addItem(Clock::now() + interval, true, std::move(target), std::move(callback), false, timer);
    return timer;
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats,
                                              std::function<void()> callback) {
    auto timer = std::shared_ptr<Timer>(new Timer(this, interval, repeats));
    addItem(Clock::now() + interval, false, {}, std::move(callback), false, timer);
    return timer;
}

void RunLoop::performAfterDelay(Target target, std::function<void()> callback, double seconds) {
    addItem(Clock::now() + std::max(0.0, seconds), true, std::move(target), std::move(callback),
            true, nullptr);
}

void RunLoop::cancelPerformRequests(const Target& target) {
    std::vector<std::function<void()>> released;  // destroyed outside the lock
    std::lock_guard lock(mutex_);
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->delayedCall && it->hasTarget && sameOwner(it->target, target)) {
            released.push_back(std::move(it->callback));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
}

void RunLoop::post(std::function<void()> callback) {
    addItem(Clock::now(), false, {}, std::move(callback), false, nullptr);
}

void RunLoop::postAfterDelay(double seconds, std::function<void()> callback) {
    addItem(Clock::now() + std::max(0.0, seconds), false, {}, std::move(callback), false, nullptr);
}

void RunLoop::removeTimerItem(uint64_t itemId) {
    std::function<void()> released;
    std::shared_ptr<Timer> timer;
    std::lock_guard lock(mutex_);
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->id == itemId && it->timer) {
            released = std::move(it->callback);
            timer = std::move(it->timer);
            items_.erase(it);
            return;
        }
    }
}

bool RunLoop::timerIsScheduled(uint64_t itemId) const {
    std::lock_guard lock(mutex_);
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Item& i) { return i.id == itemId && i.timer; });
}

bool RunLoop::takeNextDue(double limit, Item& out) {
    std::lock_guard lock(mutex_);
    for (;;) {
        auto best = items_.end();
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->due > limit) continue;
            if (best == items_.end() || it->due < best->due ||
                (it->due == best->due && it->seq < best->seq))
                best = it;
        }
        if (best == items_.end()) return false;
        if (best->hasTarget && best->target.expired()) {
            if (best->timer) best->timer->loop_ = nullptr;
            items_.erase(best);
            continue;
        }
        if (best->timer && best->timer->repeats_) {
            // The timer stays scheduled; its next fire is one interval after this one.
            out = Item{best->id,     best->due,      best->seq, best->hasTarget,
                       best->target, best->callback, false,     best->timer};
            double interval = std::max(best->timer->interval_, 1e-4);
            double now = Clock::now();
            double next = best->due + interval;
            while (next <= now && !Clock::isVirtual())
                next += interval;
            best->due = next;
            best->seq = nextSeq_++;
        } else {
            out = std::move(*best);
            items_.erase(best);
        }
        return true;
    }
}

void RunLoop::runItem(Item& item) {
    std::shared_ptr<const void> keepAlive;
    if (item.hasTarget) {
        keepAlive = item.target.lock();
        if (!keepAlive) return;
    }
    if (item.callback) item.callback();
}

int RunLoop::runDue() {
    int count = 0;
    Item item;
    while (takeNextDue(Clock::now(), item)) {
        runItem(item);
        item = Item{};
        ++count;
    }
    return count;
}

double RunLoop::nextDueTime() const {
    std::lock_guard lock(mutex_);
    double next = kNever;
    for (auto& i : items_)
        next = std::min(next, i.due);
    return next;
}

bool RunLoop::hasPendingWork() const {
    std::lock_guard lock(mutex_);
    return !items_.empty();
}

void RunLoop::setWakeupHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wakeupHandler_ = std::move(handler);
}

void RunLoop::notify() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        ++wakeCount_;
        handler = wakeupHandler_;
    }
    wake_.notify_all();
    if (handler) handler();
}

void RunLoop::waitForWork(double deadline) {
    std::unique_lock lock(mutex_);
    if (stopRequested_) return;
    double next = kNever;
    for (auto& i : items_)
        next = std::min(next, i.due);
    next = std::min(next, deadline);
    if (next <= Clock::now()) return;
    uint64_t seen = wakeCount_;
    waiting_ = true;
    idleChanged_.notify_all();
    auto woken = [&] { return wakeCount_ != seen || stopRequested_; };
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

void RunLoop::waitUntilRunning() {
    std::unique_lock lock(mutex_);
    idleChanged_.wait(lock, [&] { return running_; });
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    idleChanged_.notify_all();
    for (;;) {
        runDue();
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                break;
            }
        }
        waitForWork(kNever);
    }
    std::lock_guard lock(mutex_);
    running_ = false;
    idleChanged_.notify_all();
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    notify();
}

void RunLoop::runUntil(double limit) {
    if (!Clock::isVirtual()) {
        while (Clock::now() < limit) {
            runDue();
            waitForWork(limit);
        }
        runDue();
        return;
    }
    auto othersNextDue = [this] {
        double next = kNever;
        std::lock_guard lock(registry().mutex);
        for (RunLoop* loop : registry().loops)
            if (loop != this && loop->isRunning()) next = std::min(next, loop->nextDueTime());
        return next;
    };
    for (;;) {
        waitForOtherLoopsIdle();
        double mine = nextDueTime();
        double next = std::min(mine, othersNextDue());
        if (next > limit) break;
        if (next > Clock::now()) Clock::advanceTo(next);
        if (mine <= Clock::now()) {
            Item item;
            if (takeNextDue(Clock::now(), item)) runItem(item);
        }
    }
    Clock::advanceTo(limit);
    waitForOtherLoopsIdle();
}

void RunLoop::waitForOtherLoopsIdle() {
    RunLoop* self = threadLoop.get();
    // The registry stays locked so no loop can be destroyed while it is being waited on.
    std::lock_guard registryLock(registry().mutex);
    for (RunLoop* loop : registry().loops) {
        if (loop == self) continue;
        std::unique_lock lock(loop->mutex_);
        auto idle = [&] {
            if (!loop->running_) return true;
            if (!loop->waiting_) return false;
            double now = Clock::now();
            for (auto& i : loop->items_)
                if (i.due <= now) return false;
            return true;
        };
        // Bounded so a loop whose thread hangs cannot hang the caller forever.
        loop->idleChanged_.wait_for(lock, std::chrono::seconds(5), idle);
    }
}

void RunLoop::wakeAll() {
    std::vector<RunLoop*> loops;
    {
        std::lock_guard lock(registry().mutex);
        loops = registry().loops;
    }
    for (RunLoop* loop : loops) {
        {
            std::lock_guard lock(loop->mutex_);
            ++loop->wakeCount_;
        }
        loop->wake_.notify_all();
    }
}

}  // namespace platform
