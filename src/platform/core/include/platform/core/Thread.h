#pragma once

#include <string>

namespace platform {

// A readable name of the calling thread, for the event log ("main", "audio").
// The thread that marks the main run loop is "main"; others are "thread" until named.
void setCurrentThreadName(const std::string& name);
std::string currentThreadName();

}  // namespace platform
