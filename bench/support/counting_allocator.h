#pragma once

#include <cstdint>

// The benchmarks' count of heap allocations: linking counting_allocator.cpp replaces the
// program's operator new (and the matching deletes) with one that counts every call, from
// any thread, then takes the memory from malloc. A figure is the difference of two readings
// around the work it is about.

namespace bench {

/// Heap allocations through operator new since the program started.
[[nodiscard]] std::uint64_t heapAllocations();
/// Blocks from operator new not yet deleted, and their bytes (as malloc sized them).
[[nodiscard]] std::int64_t heapLiveBlocks();
[[nodiscard]] std::int64_t heapLiveBytes();

}  // namespace bench
