// Upload of decoded PCM into one OpenAL buffer.
#include "OAL_Buffer.h"

#include <AL/al.h>
#include <SDL2/SDL_thread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "OAL_AudioData.h"
#include "OAL_Helper.h"

namespace {

// Mapping a buffer's own storage (the AL_SOFTX_map_buffer extension): a decoder then writes the
// PCM once, where the mixer reads it, instead of into memory of ours that the upload copies.
typedef unsigned int tALBitfield;
typedef void(AL_APIENTRY* tBufferStorage)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei, tALBitfield);
typedef void*(AL_APIENTRY* tMapBuffer)(ALuint, ALsizei, ALsizei, tALBitfield);
typedef void(AL_APIENTRY* tUnmapBuffer)(ALuint);

struct tMapCalls {
  tALBitfield mlReadWrite = 0;  ///< the extension's bits for reading and writing a mapping
  tBufferStorage mpStorage = nullptr;
  tMapBuffer mpMap = nullptr;
  tUnmapBuffer mpUnmap = nullptr;
};

// Looked up with a context current; all null when the library has no mapping.
tMapCalls MapCalls() {
  tMapCalls calls;
  OAL_ALLocked([&] {
    // The released extension's bits, or the earlier experimental one's.
    if (alIsExtensionPresent("AL_SOFT_map_buffer") == AL_TRUE) {
      calls.mlReadWrite = 0x01000000 | 0x02000000;
    } else if (alIsExtensionPresent("AL_SOFTX_map_buffer") == AL_TRUE) {
      calls.mlReadWrite = 0x01 | 0x02;
    } else {
      return true;
    }
    calls.mpStorage = reinterpret_cast<tBufferStorage>(alGetProcAddress("alBufferStorageSOFT"));
    calls.mpMap = reinterpret_cast<tMapBuffer>(alGetProcAddress("alMapBufferSOFT"));
    calls.mpUnmap = reinterpret_cast<tUnmapBuffer>(alGetProcAddress("alUnmapBufferSOFT"));
    if (!calls.mpStorage || !calls.mpMap || !calls.mpUnmap) calls = tMapCalls();
    return true;
  });
  return calls;
}

// Storage from this size on is made present by a helper thread while the decoder fills it.
constexpr size_t kPrefaultFrom = 8u << 20;

struct tPrefault {
  char* mpStart;
  size_t mlBytes;
};

// Makes the pages present a few megabytes at a time from the front, the way the decoder goes.
// Only page tables change: the bytes are never written, so it may run beside the decoder.
int PrefaultThread(void* apData) {
#ifdef MADV_POPULATE_WRITE
  const tPrefault* pRange = static_cast<const tPrefault*>(apData);
  constexpr size_t kStep = 4u << 20;
  for (size_t lOffset = 0; lOffset < pRange->mlBytes; lOffset += kStep) {
    const size_t lBytes = std::min(kStep, pRange->mlBytes - lOffset);
    // An older kernel without the advice: the decoder's own first touches do the work.
    if (madvise(pRange->mpStart + lOffset, lBytes, MADV_POPULATE_WRITE) != 0) break;
  }
#else
  (void)apData;
#endif
  return 0;
}

}  // namespace

cOAL_Buffer::cOAL_Buffer(iOAL_AudioData* apParent) : iOAL_LowLevelObject("Buffer"), mpParent(apParent) {
  CreateLowLevelID();
}

cOAL_Buffer::~cOAL_Buffer() { DestroyLowLevelID(); }

bool cOAL_Buffer::CreateLowLevelID() {
  if (OAL_ALCall("alGenBuffers( 1, &mlObjectId);", "\"cOAL_Buffer::CreateLowLevelID()\"",
                 [&] { alGenBuffers(1, &mlObjectId); }))
    return false;
  return IsValidObject();
}

bool cOAL_Buffer::DestroyLowLevelID() {
  if (!IsValidObject()) return true;
  return !OAL_ALCall("alDeleteBuffers( 1, &mlObjectId )", "\"cOAL_Buffer::DestroyLowLevelID()\"",
                     [&] { alDeleteBuffers(1, &mlObjectId); });
}

bool cOAL_Buffer::IsValidObject() {
  return OAL_ALLocked([&] { return alIsBuffer(mlObjectId) == AL_TRUE; });
}

bool cOAL_Buffer::FeedInPlace(int alDataSize, const std::function<int(char*)>& aFill, double afStartTime) {
  if (alDataSize <= 0) return false;
  static const tMapCalls calls = MapCalls();
  char* mapped = nullptr;
  if (calls.mpMap &&
      !OAL_ALCall("alBufferStorageSOFT(mlObjectId, format, nullptr, alDataSize, frequency, map bits)",
                  "cOAL_Buffer::FeedInPlace", [&] {
                    calls.mpStorage(mlObjectId, mpParent->GetFormat(), nullptr, alDataSize, mpParent->GetFrequency(),
                                    calls.mlReadWrite);
                  })) {
    OAL_ALCall("alMapBufferSOFT(mlObjectId, 0, alDataSize, map bits)", "cOAL_Buffer::FeedInPlace", [&] {
      mapped = static_cast<char*>(calls.mpMap(mlObjectId, 0, alDataSize, calls.mlReadWrite));
    });
  }
  if (!mapped) {
    // No mapping: through memory of ours and an ordinary upload.
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(alDataSize)]);
    if (!data) return false;
    const int filled = aFill(data.get());
    return filled > 0 && filled <= alDataSize && Feed(data.get(), filled, afStartTime);
  }
  // The storage is fresh and written once from end to end: large pages make that far fewer
  // page faults.
  const uintptr_t kLarge = 2u << 20;
  const uintptr_t lFirst = (reinterpret_cast<uintptr_t>(mapped) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t lLast = (reinterpret_cast<uintptr_t>(mapped) + static_cast<uintptr_t>(alDataSize)) & ~(kLarge - 1);
  if (lLast > lFirst) madvise(reinterpret_cast<void*>(lFirst), lLast - lFirst, MADV_HUGEPAGE);
  // The kernel clears each fresh page at its first touch; for a large buffer a helper takes
  // that work beside the decoder instead of the decoder waiting for every page in turn.
  SDL_Thread* pPrefault = nullptr;
  tPrefault range{nullptr, 0};
  if (static_cast<size_t>(alDataSize) >= kPrefaultFrom) {
    const uintptr_t kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t lStart = reinterpret_cast<uintptr_t>(mapped) & ~(kPage - 1);
    const uintptr_t lEnd =
        (reinterpret_cast<uintptr_t>(mapped) + static_cast<uintptr_t>(alDataSize) + kPage - 1) & ~(kPage - 1);
    range = {reinterpret_cast<char*>(lStart), lEnd - lStart};
    pPrefault = OAL_StartThread(PrefaultThread, "OAL Prefault", &range);
  }
  const int filled = aFill(mapped);
  if (pPrefault) SDL_WaitThread(pPrefault, nullptr);
  std::vector<char> shorter;
  // Less than announced: the storage can't shrink, so those bytes are uploaded anew.
  if (filled > 0 && filled < alDataSize) shorter.assign(mapped, mapped + filled);
  OAL_ALCall("alUnmapBufferSOFT(mlObjectId)", "cOAL_Buffer::FeedInPlace", [&] { calls.mpUnmap(mlObjectId); });
  if (filled <= 0 || filled > alDataSize) return false;
  if (!shorter.empty()) return Feed(shorter.data(), filled, afStartTime);
  mfStartTime = afStartTime;
  return Filled(alDataSize);
}

bool cOAL_Buffer::Feed(const void* apPCMData, int alDataSize, double afStartTime) {
  mfStartTime = afStartTime;
  if (OAL_ALCall("alBufferData(mlObjectId, mpParent->GetFormat(), apPCMData, alDataSize, "
                 "mpParent->GetFrequency())",
                 "cOAL_Buffer::Feed", [&] {
                   alBufferData(mlObjectId, mpParent->GetFormat(), apPCMData, alDataSize, mpParent->GetFrequency());
                 })) {
    return false;
  }
  return Filled(alDataSize);
}

bool cOAL_Buffer::Filled(int alDataSize) {
  mpParent->IncBuffersUsed();
  const int channels = mpParent->GetChannels();
  const int frequency = mpParent->GetFrequency();
  // Single precision in this order, as the playing position has always been summed.
  float time = 0;
  if (channels > 0 && frequency > 0) {
    time = static_cast<float>(alDataSize) / channels / mpParent->GetBytesPerSample() / frequency;
  }
  mfBufferTime = time;
  return true;
}
