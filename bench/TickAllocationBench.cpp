// Allocations per tick: runs the game itself in this process (its main under another name)
// with a counting malloc, and reads the count at every 1/60 s of the game's clock from a
// timer of its own. Prints one line of JSON: the ticks counted (those after the settling
// time, to the end of the script), the allocations in them, how many ticks allocated at all
// and the most in one; and of those ticks, the ones a finger stayed down through (a scripted
// drag moves once a tick, so these are its moves) with their allocations.
// JIGSY_BENCH_LIST_TICKS lists the ticks that allocate on standard error.
//
// Headless by default (--headless is added). With JIGSY_BENCH_WINDOW set the game runs in a
// window on real time, and the ticks hold its frames too; each allocation after the settling
// time is then also told apart by where it comes from: the game's own code (the first caller
// outside the C and C++ runtime is in this program) or a library such as SDL or Xlib.
//
// usage: tick_allocation_bench SETTLE_SECONDS JIGSY_ARGUMENTS...
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

int jigsyMain(int argc, char** argv);

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> ownAllocations{0};
// Set once the settling time is over in a window: allocations are traced back from then on.
std::atomic<bool> tracing{false};
thread_local bool inTrace = false;

extern "C" char __executable_start;
extern "C" char etext;

bool inThisProgram(const void* address) {
    return address >= &__executable_start && address < &etext;
}

bool inRuntimeLibrary(const void* address) {
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname) return false;
    return std::strstr(info.dli_fname, "libstdc++") || std::strstr(info.dli_fname, "/libc.so");
}

// Counts the allocation as the game's own when the first caller outside the runtime
// libraries (operator new, std::string) is in this program. Called straight from the hooks:
// frame 0 is this function, frame 1 the hook.
__attribute__((noinline)) void traceAllocation() {
    if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
    inTrace = true;
    void* frames[12];
    const int count = backtrace(frames, 12);
    for (int i = 2; i < count; ++i) {
        if (inThisProgram(frames[i])) {
            ownAllocations.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        if (!inRuntimeLibrary(frames[i])) break;
    }
    inTrace = false;
}

constexpr double kTick = 1.0 / 60.0;
constexpr size_t kMostTicks = 60 * 60 * 10;  // ten minutes of virtual time
uint64_t countAtTick[kMostTicks];
uint64_t ownCountAtTick[kMostTicks];
bool touchingAtTick[kMostTicks];
size_t ticksSeen = 0;

bool fingerDown() {
    const platform::Window* window = platform::Window::keyWindow();
    return window && window->activeTouchCount() > 0;
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    traceAllocation();
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    traceAllocation();
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    traceAllocation();
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    traceAllocation();
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    traceAllocation();
    allocations.fetch_add(1, std::memory_order_relaxed);
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : ENOMEM;
}
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SETTLE_SECONDS JIGSY_ARGUMENTS...\n", argv[0]);
        return 2;
    }
    const double settle = std::atof(argv[1]);
    // JIGSY_BENCH_WINDOW runs the game in a window on real time instead: the ticks then hold
    // its frames too (record, compare, draw, show) and whatever SDL does for them.
    const bool inWindow = std::getenv("JIGSY_BENCH_WINDOW") != nullptr;
    std::vector<char*> arguments{argv[0]};
    if (!inWindow) arguments.push_back(const_cast<char*>("--headless"));
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);

    // The game's own start sets the same main loop and its clock from zero again.
    if (!inWindow) platform::Clock::useVirtualTime();
    platform::RunLoop::markCurrentAsMain();
    const size_t first = static_cast<size_t>(settle / kTick);
    if (inWindow) {
        // backtrace() loads its unwinder on first use, which allocates: done here, before.
        void* frames[2];
        backtrace(frames, 2);
    }
    auto timer = platform::RunLoop::main().scheduleTimer(kTick, true, [inWindow, first] {
        if (ticksSeen == kMostTicks) return;
        if (inWindow && ticksSeen == first) tracing = true;
        countAtTick[ticksSeen] = allocations.load();
        ownCountAtTick[ticksSeen] = ownAllocations.load();
        touchingAtTick[ticksSeen++] = fingerDown();
    });
    const int status = jigsyMain(static_cast<int>(arguments.size()) - 1, arguments.data());
    timer->invalidate();
    tracing = false;
    if (status != 0) return status;

    uint64_t total = 0, most = 0, own = 0;
    size_t counted = 0, allocating = 0, moves = 0;
    uint64_t inMoves = 0, ownInMoves = 0;
    for (size_t tick = first + 1; tick < ticksSeen; ++tick) {
        const uint64_t inTick = countAtTick[tick] - countAtTick[tick - 1];
        const uint64_t ownInTick =
            inWindow ? ownCountAtTick[tick] - ownCountAtTick[tick - 1] : inTick;
        own += ownInTick;
        if (inTick > 0 && std::getenv("JIGSY_BENCH_LIST_TICKS"))
            std::fprintf(stderr, "tick at %.3f s: %llu allocations\n", tick * kTick,
                         static_cast<unsigned long long>(inTick));
        allocating += inTick > 0;
        total += inTick;
        most = std::max(most, inTick);
        ++counted;
        if (touchingAtTick[tick - 1] && touchingAtTick[tick]) {
            ++moves;
            inMoves += inTick;
            ownInMoves += ownInTick;
        }
    }
    std::printf(
        "{\"ticks\": %zu, \"allocations\": %llu, \"ticks_that_allocate\": %zu, "
        "\"most_in_a_tick\": %llu, \"ticks_with_a_finger_down\": %zu, "
        "\"allocations_with_a_finger_down\": %llu, \"own_allocations\": %llu, "
        "\"own_allocations_with_a_finger_down\": %llu}\n",
        counted, static_cast<unsigned long long>(total), allocating,
        static_cast<unsigned long long>(most), moves, static_cast<unsigned long long>(inMoves),
        static_cast<unsigned long long>(own), static_cast<unsigned long long>(ownInMoves));
    return 0;
}
