/*
 * Draws random numbers from one mutex-guarded Mersenne Twister, seeded from the random device
 * until seed() makes the sequence repeatable.
 */
#include "platform/core/Random.h"

#include <mutex>
#include <random>

namespace platform {

namespace {

struct RandomState {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};

RandomState& randomState() {
    static RandomState s;
    return s;
}

}  // namespace

void Random::seed(uint64_t seed) {
    std::lock_guard lock(randomState().mutex);
    // Folds the upper half into the lower 32 bits the engine uses: 0x100000002 seeds it with 3.
    randomState().engine.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
}

uint32_t Random::next() {
    std::lock_guard lock(randomState().mutex);
    return static_cast<uint32_t>(randomState().engine());
}

uint32_t Random::uniform(uint32_t upperBound) {
    // With 0, upperBound - 1 would wrap to the largest uint32_t.
    if (upperBound == 0) return 0;
    std::lock_guard lock(randomState().mutex);
    std::uniform_int_distribution<uint32_t> dist(0, upperBound - 1);
    return dist(randomState().engine);
}

}  // namespace platform
