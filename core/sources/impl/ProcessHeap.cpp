// The main heap's settings for a game (Linux, glibc).
#include "impl/ProcessHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>

#include <cstddef>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KES_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KES_SANITIZED_ALLOCATOR 1
#endif

namespace kes {

namespace {

#if defined(__GLIBC__) && !defined(KES_SANITIZED_ALLOCATOR)
constexpr size_t kMmapThreshold = size_t(512) << 20;
constexpr size_t kTrimThreshold = size_t(1024) << 20;
#endif

bool Prepare() {
#if defined(__GLIBC__) && !defined(KES_SANITIZED_ALLOCATOR)
  // Large blocks from the heap, not from a mapping of their own each: a mapping is given back
  // (and faulted in again) on every free. Other threads allocate from the same heap: an image a
  // worker decodes and the main thread uploads is freed where the next texture's storage is then
  // carved, instead of in a heap of the worker's own that the main thread never reuses.
  //
  // The heap is not advised for 2 MB pages: making such a page present cost a start as much as
  // the small pages' faults saved, and on a virtual machine now and then far more (one start in
  // five or six took twice as long, in the kernel clearing fresh large pages).
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMmapThreshold)) == 1 &&
         mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimThreshold)) == 1 && mallopt(M_TOP_PAD, 0) == 1 &&
         mallopt(M_ARENA_MAX, 1) == 1;
#else
  return false;
#endif
}

}  // namespace

bool PrepareProcessHeap() {
  static const bool bPrepared = Prepare();
  return bPrepared;
}

}  // namespace kes
