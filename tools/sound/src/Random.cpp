/*
 * Steps a 64-bit counter and scrambles it into the random numbers behind the noise.
 */
#include "Random.h"

namespace sound {

std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Random::unit() {
    // Keeps the top 53 bits, as many as a double holds exactly, so 1.0 is never reached.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Random::bipolar() {
    return unit() * 2.0 - 1.0;
}

std::uint64_t Random::mix(std::uint64_t a, std::uint64_t b) {
    Random random(a * 0x100000001b3ULL ^ (b + 0x9e3779b97f4a7c15ULL));
    return random.next();
}

}  // namespace sound
