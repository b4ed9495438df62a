#pragma once
// The process's allocator set up for a game: one heap for all threads, whose freed memory is
// kept for reuse.

namespace kes {

/// Once per process, before the game loads anything: keeps allocations below 512 MB, those of
/// threads started later included, on the main heap, where freed memory is reused, not handed
/// back. Loading the start map touches about 100 MB of fresh memory (texture storage, meshes,
/// atlas frames), and each page handed back is faulted in again when it is next used. A software
/// rasteriser allocates its binning memory (megabytes for a busy 2D frame) in every frame and
/// frees it once the frame is drawn; kept, it is not faulted in again in the next frame. A thread
/// of its own makes the first megabytes of the heap present meanwhile. Call it before any other
/// thread allocates: a thread that did takes a heap of its own for good. True
/// when the heap was set up; false where the allocator is not glibc's, under a sanitizer's
/// allocator, or when the allocator refuses (the process then runs as before).
bool PrepareProcessHeap();

}  // namespace kes
