#pragma once

namespace support {

// Counts the calls of the global operator new (every thread) while it lives. A test binary
// that uses it links `allocation_count`, which replaces the global allocation functions;
// only one counter may live at a time.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Allocations since this counter was made.
    long count() const;
};

}  // namespace support
