#pragma once

namespace platform {

// The one source of time for everything above the platform. Real time is a steady
// clock; virtual time only moves when the driver advances it (headless runs, tests).
class Clock {
public:
    // Seconds since the clock started (real) or since it was reset (virtual).
    static double now();

    // Switches to virtual time at 0. Call before anything schedules work.
    static void useVirtualTime();
    static void useRealTime();
    static bool isVirtual();

    // Virtual time only: moves the clock forward to `time` (never backwards) and
    // wakes every run loop waiting on the clock.
    static void advanceTo(double time);

    // Wall-clock seconds since 1 January 1970 (UTC) that correspond to now():
    // the real date at start plus the elapsed (real or virtual) time.
    static double secondsSince1970();
};

}  // namespace platform
