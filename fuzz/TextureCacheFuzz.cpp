// Feeds arbitrary bytes to the texture cache entry reader twice: as they are, and with the hash
// an intact entry ends with appended, so the fuzzer gets past the hash to the fields. An entry
// it accepts must lay out levels that lie wholly inside the bytes and match the key. The bytes
// also go to the reader of an entry's key alone, which the cache's clearing uses.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "graphics/TextureCache.h"
#include "graphics/TextureLevels.h"
#include "system/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

namespace {

// The key the seeds were written for.
kes::cTextureCacheKey SeedKey() {
  kes::cTextureCacheKey key;
  key.msPath = "/fuzz/wall.png";
  key.mFile.mlSize = 1234;
  key.mFile.mlModifiedNs = 1700000000000000000LL;
  key.mlTarget = kes::eTextureTarget_2D;
  key.mlMipMaps = 1;
  key.mlSizeLevel = 0;
  key.mlMinWidth = 16;
  return key;
}

void Read(const uint8_t* apData, size_t alSize, bool abAppendHash) {
  const size_t lSize = alSize + (abAppendHash ? 8 : 0);
  std::shared_ptr<unsigned char> pBytes(new unsigned char[lSize + 1], std::default_delete<unsigned char[]>());
  unsigned char* pData = pBytes.get();
  if (alSize > 0) std::memcpy(pData, apData, alSize);
  if (abAppendHash) {
    const uint64_t lHash = kes::TextureCacheEntryHash(pData, alSize);
    for (int i = 0; i < 8; ++i) pData[alSize + i] = static_cast<unsigned char>(lHash >> (8 * i));
  }
  kes::cTextureLevels levels;
  if (kes::ReadTextureCacheEntry(pBytes, pData, lSize, SeedKey(), levels) != kes::eTextureCacheRead_OK) {
    if (levels.GetLevelNum() != 0) abort();
    return;
  }
  if (levels.GetLevelNum() < 1 || levels.GetBuffer() < pData ||
      levels.GetBuffer() + levels.GetBufferSize() > pData + lSize) {
    abort();
  }
  const int lBytes = kes::TexelLayoutBytes(levels.GetLayout());
  size_t lTotal = 0;
  for (int i = 0; i < levels.GetLevelNum(); ++i) {
    if (levels.GetData(i) != levels.GetBuffer() + lTotal) abort();
    lTotal += static_cast<size_t>(levels.GetWidth(i)) * levels.GetHeight(i) * lBytes;
  }
  if (lTotal != levels.GetBufferSize()) abort();
  // Every texel is read once, as an upload would.
  unsigned lSum = 0;
  for (size_t i = 0; i < levels.GetBufferSize(); ++i) lSum += levels.GetBuffer()[i];
  (void)lSum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  // The key reader gets a copy of exactly the bytes, so a read past them is caught.
  std::unique_ptr<unsigned char[]> pCopy(new unsigned char[alSize]);
  if (alSize > 0) std::memcpy(pCopy.get(), apData, alSize);
  kes::cTextureCacheKey key;
  if (kes::ReadTextureCacheEntryKey(pCopy.get(), alSize, key) == kes::eTextureCacheRead_OK && key.msPath.size() > alSize) {
    abort();
  }
  Read(apData, alSize, false);
  Read(apData, alSize, true);
  return 0;
}
