/*
 * Funnels the replaced forms of new and delete through one allocating and one releasing function,
 * which keep three shared atomic tallies in step with malloc and free.
 */
#include "counting_allocator.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations made by static constructors elsewhere already find them
// ready.
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::int64_t> gLiveBlocks{0};
std::atomic<std::int64_t> gLiveBytes{0};

void release(void* p) noexcept {
    if (!p) return;
    gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
    // Must be read before the free; it matches the figure added on allocation, so a block's bytes
    // cancel out exactly.
    gLiveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                         std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

std::uint64_t bench::heapAllocations() { return gAllocations.load(std::memory_order_relaxed); }
std::int64_t bench::heapLiveBlocks() { return gLiveBlocks.load(std::memory_order_relaxed); }
std::int64_t bench::heapLiveBytes() { return gLiveBytes.load(std::memory_order_relaxed); }

// The replacements stand in for the library's own pair, which takes its memory from malloc
// too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // Counted before malloc, so a failed request raises this tally but neither live one.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhaustion here.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
        gLiveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)),
                             std::memory_order_relaxed);
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The size passed in is ignored, as the tally holds usable sizes, which may be larger.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
#pragma GCC diagnostic pop
