#pragma once

#include "Audio.h"

namespace sound {

// A look-ahead peak limiter: the gain falls smoothly over a few milliseconds before a peak
// that would pass the ceiling, so no sample does, and recovers gently afterwards.
class Limiter {
public:
    // Returns the deepest gain reduction in dB (0 when nothing was touched). A circular buffer
    // (a loop) is limited as a ring, so the gain at the end flows on into the start.
    static double apply(StereoBuffer& audio, double ceiling, bool circular);
};

}  // namespace sound
