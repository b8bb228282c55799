/*
 * Evaluates a ramp at a moment of a note: progress turns the time into a share from 0 to 1, which
 * the interpolations apply linearly or by ratio.
 */
#include "Instrument.h"

#include <algorithm>
#include <cmath>

namespace sound {

double Ramp::progress(double seconds, double holdSeconds) const {
    const double span = time > 0.0 ? time : holdSeconds;
    if (span <= 0.0) return 1.0;
    return std::clamp(seconds / span, 0.0, 1.0);
}

double Ramp::linearAt(double seconds, double holdSeconds) const {
    if (!moves()) return to;
    return from + (to - from) * progress(seconds, holdSeconds);
}

double Ramp::exponentialAt(double seconds, double holdSeconds) const {
    if (!moves()) return to;
    // The ratio needs both ends above zero.
    if (from <= 0.0 || to <= 0.0) return linearAt(seconds, holdSeconds);
    return from * std::pow(to / from, progress(seconds, holdSeconds));
}

}  // namespace sound
