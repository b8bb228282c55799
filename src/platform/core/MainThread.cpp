/*
 * Tells whether the caller is on the marked main thread, and aborts with a message naming the
 * operation and the offending thread.
 */
#include "platform/core/MainThread.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/RunLoop.h"
#include "platform/core/Thread.h"

namespace platform {

bool isMainThread() {
    return RunLoop::isMainThreadOrUnmarked();
}

void mainThreadViolation(const char* what) {
    std::fprintf(stderr, "%s must run on the main thread; it ran on thread \"%s\"\n", what,
                 currentThreadName().c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace platform
