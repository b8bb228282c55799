#pragma once

#include <cstdint>

namespace platform {

// The platform's random numbers (arc4random and arc4random_uniform). Seeded from the
// system by default; headless runs seed it with a fixed value so runs repeat.
class Random {
public:
    static void seed(uint64_t seed);
    static uint32_t next();                        // 0 .. 2^32-1
    static uint32_t uniform(uint32_t upperBound);  // 0 .. upperBound-1; 0 for bound 0
};

}  // namespace platform
