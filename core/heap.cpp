/*
 * Raises glibc's malloc thresholds at most once per process, and only when the environment does
 * not already tune them.
 */
#include "core/heap.h"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

bool userSetAllocator() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // Presence alone counts, even with an empty value; GLIBC_TUNABLES counts only when it mentions
    // a malloc tunable.
    return std::getenv("MALLOC_TRIM_THRESHOLD_") || std::getenv("MALLOC_MMAP_THRESHOLD_") ||
           std::getenv("MALLOC_TOP_PAD_") || (tunables && std::strstr(tunables, "glibc.malloc."));
}

}  // namespace

bool retainFreedHeap() {
#if defined(__GLIBC__)
    // If the first mallopt fails, the second is skipped, and the static keeps that false for later
    // calls.
    static const bool applied = !userSetAllocator() && mallopt(M_MMAP_THRESHOLD, heapMappedBytes) == 1 &&
                                mallopt(M_TRIM_THRESHOLD, heapRetainedBytes) == 1;
    return applied;
#else
    return false;
#endif
}
