#pragma once

namespace platform {

// True on the main thread (the one that marked the main run loop), and on every thread
// while none is marked yet.
bool isMainThread();

// Ends the process with a message naming `what` when called off the main thread.
[[noreturn]] void mainThreadViolation(const char* what);

}  // namespace platform

// Views, animations, navigation and touches belong to the main thread. Builds with
// assertions (debug and sanitizer builds) check it and abort with a clear message;
// release builds compile the check out.
#ifdef NDEBUG
#define JIGSY_REQUIRE_MAIN_THREAD(what) ((void)0)
#else
#define JIGSY_REQUIRE_MAIN_THREAD(what) \
    (::platform::isMainThread() ? (void)0 : ::platform::mainThreadViolation(what))
#endif
