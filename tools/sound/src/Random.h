#pragma once

#include <cstdint>

namespace sound {

// A small seeded generator (SplitMix64): noise must be the same on every build so that the
// generated files are byte-identical.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next();
    // Uniform in [-1, 1).
    double bipolar();
    // Uniform in [0, 1).
    double unit();

    // Mixes several numbers into one seed, so that every note gets its own noise.
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b);

private:
    std::uint64_t state_;
};

}  // namespace sound
