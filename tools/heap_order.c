// Preloaded by tools/heap_order.sh: lays out the heap of a program differently for each seed, so
// that the order of the addresses of the objects it makes changes from run to run. glibc's own
// allocator serves every call; beside half of the calls, a block kept from an earlier call, picked
// at random, is freed and one of the size just asked for is kept in its place. That leaves holes
// at random places in the sizes the program uses most, which its next blocks of those sizes fill
// in no particular order. KES_HEAP_SEED gives the seed (0: no shuffling at all).
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

enum { kSlots = 512 };

static void* gSlots[kSlots];
static uint64_t gState;
static int gReady;  // 0: not read yet, 1: shuffling, 2: off (written under the lock)
static volatile int gLock;

static uint64_t Next(void) {
  // xorshift64*
  gState ^= gState >> 12;
  gState ^= gState << 25;
  gState ^= gState >> 27;
  return gState * 2685821657736338717ull;
}

static void Shuffle(size_t alSize) {
  if (__atomic_load_n(&gReady, __ATOMIC_RELAXED) == 2) return;
  while (__atomic_exchange_n(&gLock, 1, __ATOMIC_ACQUIRE)) {
  }
  if (gReady == 0) {
    // getenv does not allocate.
    const char* sSeed = getenv("KES_HEAP_SEED");
    const uint64_t lSeed = sSeed ? strtoull(sSeed, NULL, 10) : 0;
    gState = lSeed * 0x9E3779B97F4A7C15ull + 1;
    __atomic_store_n(&gReady, lSeed == 0 ? 2 : 1, __ATOMIC_RELAXED);
  }
  if (gReady == 1) {
    const uint64_t r = Next();
    if ((r & 1) == 0) {
      const size_t lSlot = (size_t)(r >> 8) % kSlots;
      // Made before the old one is freed, so that the hole stays for the program's block.
      void* pKept = __libc_malloc(alSize < 65536 ? alSize : 65536);
      __libc_free(gSlots[lSlot]);
      gSlots[lSlot] = pKept;
    }
  }
  __atomic_store_n(&gLock, 0, __ATOMIC_RELEASE);
}

void* malloc(size_t alSize) {
  Shuffle(alSize);
  return __libc_malloc(alSize);
}

void* calloc(size_t alCount, size_t alSize) {
  Shuffle(alCount * alSize);
  return __libc_calloc(alCount, alSize);
}

void* realloc(void* apBlock, size_t alSize) {
  Shuffle(alSize);
  return __libc_realloc(apBlock, alSize);
}

void free(void* apBlock) { __libc_free(apBlock); }

void* memalign(size_t alAlign, size_t alSize) {
  Shuffle(alSize);
  return __libc_memalign(alAlign, alSize);
}

void* aligned_alloc(size_t alAlign, size_t alSize) { return memalign(alAlign, alSize); }

int posix_memalign(void** apOut, size_t alAlign, size_t alSize) {
  if (alAlign < sizeof(void*) || (alAlign & (alAlign - 1)) != 0) return EINVAL;
  void* pBlock = memalign(alAlign, alSize);
  if (pBlock == NULL && alSize != 0) return ENOMEM;
  *apOut = pBlock;
  return 0;
}

void* valloc(size_t alSize) { return memalign(4096, alSize); }

void* pvalloc(size_t alSize) { return memalign(4096, (alSize + 4095) & ~(size_t)4095); }
