// The main heap's settings for a game (Linux, glibc).
#include "impl/ProcessHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <system_error>
#include <thread>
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

/// The heap made present ahead of use: about what a start allocates up to its loading screen (the
/// driver's first program compile, the font atlas). More did not bring the loading screen sooner,
/// and pages made present long before the game takes them raised its peak memory.
constexpr size_t kWarmBytes = size_t(16) << 20;
constexpr size_t kWarmStepBytes = size_t(1) << 20;

/// Makes kWarmBytes of the heap present and gives them back step by step, so that the game's
/// allocations find pages that are already there. Making a page present (the kernel's fault and,
/// on a virtual machine, the host's) costs far more than using it, about 3 ms per MB on some
/// virtual machines: the loading screen would otherwise wait for it on the main thread, one page
/// at a time.
void WarmHeap() {
  // One block, its pages made present from its end and that part given back by shrinking the
  // block in place: what is given back can only go to others (a block freed and taken again
  // would come back to this thread), and the part still held has no pages present yet, so
  // holding it costs no memory.
  char* pBlock = static_cast<char*>(std::malloc(kWarmBytes));
  if (pBlock == nullptr) return;
  const long lPage = sysconf(_SC_PAGESIZE);
  const size_t lStep = lPage > 0 ? static_cast<size_t>(lPage) : size_t(4096);
  size_t lHeld = kWarmBytes;
  while (lHeld > 0) {
    const size_t lPart = std::min(lHeld, kWarmStepBytes);
    // A write, not a read: a page only read is the shared page of zeros until it is first written.
    volatile char* pPages = pBlock;
    for (size_t i = lHeld - lPart; i < lHeld; i += lStep) pPages[i] = 0;
    lHeld -= lPart;
    if (lHeld == 0) break;
    // glibc shrinks a block of the heap where it lies.
    char* pShrunk = static_cast<char*>(std::realloc(pBlock, lHeld));
    if (pShrunk == nullptr) break;
    pBlock = pShrunk;
  }
  std::free(pBlock);
}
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
  const bool bPrepared = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMmapThreshold)) == 1 &&
                         mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimThreshold)) == 1 &&
                         mallopt(M_TOP_PAD, 0) == 1 && mallopt(M_ARENA_MAX, 1) == 1;
  // The blocks given back stay in the heap (below the trim threshold) for the game to reuse.
  if (bPrepared) {
    try {
      std::thread(WarmHeap).detach();
    } catch (const std::system_error&) {
      // Without a thread the pages are made present where they are first used, as before.
    }
  }
  return bPrepared;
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
