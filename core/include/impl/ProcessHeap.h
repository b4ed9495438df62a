#pragma once
// The process's allocator set up for a game: the main thread's heap served from memory that the
// kernel may back with 2 MB pages.

namespace kes {

/// Once per process, before the game loads anything: keeps allocations below 512 MB, those of
/// threads started later included, on the main heap (where freed memory is reused, not handed back)
/// and asks the kernel for large pages on the heap's next 256 MB (address space only, until it is
/// used). Loading the start map touches about 100 MB of fresh memory (texture storage, meshes,
/// atlas frames); in 4 KB pages that is tens of thousands of page faults, which on a virtual
/// machine cost more than the loading itself. Freed memory at the heap's top is kept as well: a
/// software rasteriser allocates its binning memory (megabytes for a busy 2D frame) in every frame
/// and frees it once the frame is drawn, and memory handed back would be faulted in again in the
/// next frame. True when the heap was prepared; false where the allocator is not glibc's, under a
/// sanitizer's allocator, or when the kernel or the allocator refuse (the process then runs as
/// before).
bool PrepareProcessHeap();

}  // namespace kes
