// The main heap's large pages (Linux, glibc).
#include "impl/ProcessHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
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
constexpr size_t kRegionBytes = size_t(256) << 20;
constexpr size_t kMmapThreshold = size_t(512) << 20;
// Above the region, so that freeing the region's block does not hand it back at once.
constexpr size_t kTrimThreshold = size_t(1024) << 20;
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
#endif

bool Prepare() {
#if defined(__GLIBC__) && !defined(KES_SANITIZED_ALLOCATOR)
  // Large blocks from the heap, not from a mapping of their own each: a mapping is never
  // advised for large pages, and it is given back (and faulted in again) on every free. Other
  // threads allocate from the same heap: an image a worker decodes and the main thread uploads
  // is freed where the next texture's storage is then carved, instead of in a heap of the
  // worker's own that the main thread never reuses.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMmapThreshold)) != 1 ||
      mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimThreshold)) != 1 || mallopt(M_TOP_PAD, 0) != 1 ||
      mallopt(M_ARENA_MAX, 1) != 1) {
    return false;
  }
  // Grow the heap by the region at once (untouched, so it costs no memory yet) and leave it
  // as the heap's free top, from which the next allocations are carved.
  void* pBlock = std::malloc(kRegionBytes);
  if (pBlock == nullptr) return false;
  const uintptr_t lStart = reinterpret_cast<uintptr_t>(pBlock);
  const uintptr_t lBreak = reinterpret_cast<uintptr_t>(sbrk(0));
  const bool bOnHeap = lStart < lBreak && lStart + kRegionBytes <= lBreak;
  std::free(pBlock);
  if (!bOnHeap) return false;
  const uintptr_t lFirst = (lStart + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t lEnd = (lStart + kRegionBytes) & ~(kLargePage - 1);
  return lEnd > lFirst && madvise(reinterpret_cast<void*>(lFirst), lEnd - lFirst, MADV_HUGEPAGE) == 0;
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
