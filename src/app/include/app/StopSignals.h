#pragma once

namespace app {

// SIGTERM and SIGINT ask the run to end: the handlers only note the signal, and the time
// drivers look at the note between steps, so the run ends promptly through the normal
// path (event log closed, settings written) with the conventional status 128 + signal.
// Installed before SDL starts, so SDL leaves these signals alone.
class StopSignals {
public:
    static void install();
    // The signal that asked the run to end, 0 while none has.
    static int received();
    // The exit status for a run ended by received().
    static int exitStatus() { return 128 + received(); }
};

}  // namespace app
