/*
 * Stores a name per thread; one with no name, or an empty one, reports "thread".
 */
#include "platform/core/Thread.h"

namespace platform {

namespace {
thread_local std::string threadName;
}

void setCurrentThreadName(const std::string& name) {
    threadName = name;
}

std::string currentThreadName() {
    return threadName.empty() ? "thread" : threadName;
}

}  // namespace platform
