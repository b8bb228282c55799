// Allocations per tick, headless: runs the game itself in this process (its main under
// another name) with a counting malloc, and reads the count at every 1/60 s of the virtual
// clock from a timer of its own. Prints one line of JSON: the ticks counted (those after the
// settling time, to the end of the script), the allocations in them, how many ticks
// allocated at all and the most in one; and of those ticks, the ones a finger stayed down
// through (a scripted drag moves once a tick, so these are its moves) with their
// allocations. JIGSY_BENCH_LIST_TICKS lists the ticks that allocate on standard error.
//
// usage: tick_allocation_bench SETTLE_SECONDS JIGSY_ARGUMENTS...   (--headless is added)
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

constexpr double kTick = 1.0 / 60.0;
constexpr size_t kMostTicks = 60 * 60 * 10;  // ten minutes of virtual time
uint64_t countAtTick[kMostTicks];
bool touchingAtTick[kMostTicks];
size_t ticksSeen = 0;

bool fingerDown() {
    const platform::Window* window = platform::Window::keyWindow();
    return window && window->activeTouchCount() > 0;
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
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
    std::vector<char*> arguments{argv[0], const_cast<char*>("--headless")};
    for (int i = 2; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);

    // The game's own start sets the same main loop and a virtual clock from zero again.
    platform::Clock::useVirtualTime();
    platform::RunLoop::markCurrentAsMain();
    auto timer = platform::RunLoop::main().scheduleTimer(kTick, true, [] {
        if (ticksSeen == kMostTicks) return;
        countAtTick[ticksSeen] = allocations.load();
        touchingAtTick[ticksSeen++] = fingerDown();
    });
    const int status = jigsyMain(static_cast<int>(arguments.size()) - 1, arguments.data());
    timer->invalidate();
    if (status != 0) return status;

    const size_t first = static_cast<size_t>(settle / kTick);
    uint64_t total = 0, most = 0;
    size_t counted = 0, allocating = 0, moves = 0;
    uint64_t inMoves = 0;
    for (size_t tick = first + 1; tick < ticksSeen; ++tick) {
        const uint64_t inTick = countAtTick[tick] - countAtTick[tick - 1];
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
        }
    }
    std::printf(
        "{\"ticks\": %zu, \"allocations\": %llu, \"ticks_that_allocate\": %zu, "
        "\"most_in_a_tick\": %llu, \"ticks_with_a_finger_down\": %zu, "
        "\"allocations_with_a_finger_down\": %llu}\n",
        counted, static_cast<unsigned long long>(total), allocating,
        static_cast<unsigned long long>(most), moves, static_cast<unsigned long long>(inMoves));
    return 0;
}
