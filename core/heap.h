#pragma once
// The process heap's trimming, set once when the first Context is made.

// Keeps freed memory at the top of the heap (up to heapRetainedBytes) for the
// next allocations instead of returning it to the system at every free, and
// serves blocks up to heapMappedBytes from the heap instead of fresh mappings.
//
// The software OpenGL driver stores each frame's binned triangles in heap
// blocks that it frees once the frame is drawn: a large terrain makes tens of
// megabytes of them a frame. With glibc's default trimming those pages go back
// to the system after every frame and the next frame faults them in again,
// which can double the frame time. No engine allocation is involved, so the
// engine sets the allocator instead. Nothing is changed when the user set
// glibc's malloc environment variables or tunables, or without glibc.
// Returns whether the settings were applied (by this call or an earlier one).
bool retainFreedHeap();

constexpr long heapRetainedBytes = 256L << 20;
constexpr long heapMappedBytes = 32L << 20;  // glibc's own ceiling for its adaptive threshold
