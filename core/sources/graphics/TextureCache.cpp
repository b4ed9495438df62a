// Texture levels kept between runs in the user's cache folder.
//
// An entry, numbers little-endian:
//   "KESTEXL1", format version (u32),
//   image path length (u32) and bytes, image size (u64), image modification time (i64, ns),
//   target, mipmaps, size level, minimum width (u32 each),
//   texel layout, width, height, level count (u32 each), texel bytes (u64),
//   zeros up to a multiple of 32 bytes, the texel bytes of every level, level 0 first,
//   a 64-bit hash of everything before it.
#include "graphics/TextureCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/TextureLevels.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/SafeFileWrite.h"

namespace kes {

namespace {

const char kMagic[8] = {'K', 'E', 'S', 'T', 'E', 'X', 'L', '1'};
// Raise when the entries' layout or the making of the levels changes: older entries then
// read as stale and are made again.
const uint32_t kFormatVersion = 1;
const size_t kHashSize = 8;
// The header is padded to whole blocks of the hash, so header and texels hash as two parts.
const size_t kBlock = 32;
// No path this long is real; bounds what a damaged length can ask for.
const uint32_t kMaxPath = 1 << 16;

uint64_t Rotl(uint64_t alX, int alBits) { return (alX << alBits) | (alX >> (64 - alBits)); }

const uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
const uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
const uint64_t kPrime3 = 0x165667B19E3779F9ULL;

uint64_t Mix(uint64_t alAcc, uint64_t alWord) { return Rotl(alAcc + alWord * kPrime2, 31) * kPrime1; }

// A fast hash of the whole entry, so checking an entry costs far less than reading it: four
// independent lanes of 64-bit words over 32-byte blocks, then the bytes after the last block.
// Fed in parts, every part but the last must be a whole number of blocks.
class cEntryHash {
 public:
  void Add(const unsigned char* apData, size_t alSize) {
    // The lanes in locals: stores through the class could alias the bytes being read.
    uint64_t l0 = mvLane[0], l1 = mvLane[1], l2 = mvLane[2], l3 = mvLane[3];
    size_t i = 0;
    for (; i + 32 <= alSize; i += 32) {
      uint64_t vWords[4];
      std::memcpy(vWords, apData + i, 32);
      l0 = Mix(l0, vWords[0]);
      l1 = Mix(l1, vWords[1]);
      l2 = Mix(l2, vWords[2]);
      l3 = Mix(l3, vWords[3]);
    }
    mvLane[0] = l0;
    mvLane[1] = l1;
    mvLane[2] = l2;
    mvLane[3] = l3;
    mlSize += alSize;
    mpTail = apData + i;
    mlTail = alSize - i;
  }
  uint64_t Finish() const {
    uint64_t lHash = Rotl(mvLane[0], 1) + Rotl(mvLane[1], 7) + Rotl(mvLane[2], 12) + Rotl(mvLane[3], 18) + mlSize;
    for (size_t i = 0; i < mlTail; ++i) lHash = Rotl(lHash ^ (mpTail[i] * kPrime3), 11) * kPrime1;
    lHash ^= lHash >> 33;
    lHash *= kPrime2;
    lHash ^= lHash >> 29;
    lHash *= kPrime3;
    return lHash ^ (lHash >> 32);
  }

 private:
  uint64_t mvLane[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  uint64_t mlSize = 0;
  const unsigned char* mpTail = nullptr;
  size_t mlTail = 0;
};

void Put(std::vector<unsigned char>& avOut, uint64_t alValue, int alBytes) {
  for (int i = 0; i < alBytes; ++i) avOut.push_back(static_cast<unsigned char>(alValue >> (8 * i)));
}

// Reads numbers from the front of a byte range; once it runs past the end every read
// answers 0 and IsOK() false.
class cByteReader {
 public:
  cByteReader(const unsigned char* apData, size_t alSize) : mpData(apData), mlSize(alSize) {}
  uint64_t Get(int alBytes) {
    if (!Skip(alBytes)) return 0;
    uint64_t lValue = 0;
    for (int i = 0; i < alBytes; ++i) lValue |= static_cast<uint64_t>(mpData[mlPos - alBytes + i]) << (8 * i);
    return lValue;
  }
  /// The next alBytes bytes, or null past the end.
  const unsigned char* GetBytes(size_t alBytes) { return Skip(alBytes) ? mpData + mlPos - alBytes : nullptr; }
  bool Skip(size_t alBytes) {
    if (!mbOK || alBytes > mlSize - mlPos) return mbOK = false;
    mlPos += alBytes;
    return true;
  }
  size_t GetPos() const { return mlPos; }
  bool IsOK() const { return mbOK; }

 private:
  const unsigned char* mpData;
  size_t mlSize;
  size_t mlPos = 0;
  bool mbOK = true;
};

// The header: everything before the texels, zero-padded to whole hash blocks.
std::vector<unsigned char> MakeHeader(const cTextureCacheKey& aKey, const cTextureLevels& aLevels) {
  std::vector<unsigned char> vHeader(kMagic, kMagic + sizeof(kMagic));
  Put(vHeader, kFormatVersion, 4);
  Put(vHeader, aKey.msPath.size(), 4);
  vHeader.insert(vHeader.end(), aKey.msPath.begin(), aKey.msPath.end());
  Put(vHeader, aKey.mFile.mlSize, 8);
  Put(vHeader, static_cast<uint64_t>(aKey.mFile.mlModifiedNs), 8);
  Put(vHeader, aKey.mlTarget, 4);
  Put(vHeader, aKey.mlMipMaps, 4);
  Put(vHeader, aKey.mlSizeLevel, 4);
  Put(vHeader, aKey.mlMinWidth, 4);
  Put(vHeader, static_cast<uint32_t>(aLevels.GetLayout()), 4);
  Put(vHeader, static_cast<uint32_t>(aLevels.GetWidth(0)), 4);
  Put(vHeader, static_cast<uint32_t>(aLevels.GetHeight(0)), 4);
  Put(vHeader, static_cast<uint32_t>(aLevels.GetLevelNum()), 4);
  Put(vHeader, aLevels.GetBufferSize(), 8);
  vHeader.resize((vHeader.size() + kBlock - 1) / kBlock * kBlock, 0);
  return vHeader;
}

// The magic, the version and the key at the front of an entry: OK, Stale for another version,
// Damaged when the bytes end early or are no entry.
eTextureCacheRead ReadKey(cByteReader& aIn, cTextureCacheKey& aKey) {
  const unsigned char* pMagic = aIn.GetBytes(sizeof(kMagic));
  if (pMagic == nullptr || std::memcmp(pMagic, kMagic, sizeof(kMagic)) != 0) return eTextureCacheRead_Damaged;
  if (aIn.Get(4) != kFormatVersion) return aIn.IsOK() ? eTextureCacheRead_Stale : eTextureCacheRead_Damaged;
  const uint64_t lPathLen = aIn.Get(4);
  if (lPathLen > kMaxPath) return eTextureCacheRead_Damaged;
  const unsigned char* pPath = aIn.GetBytes(lPathLen);
  if (pPath == nullptr) return eTextureCacheRead_Damaged;
  aKey.msPath.assign(reinterpret_cast<const char*>(pPath), lPathLen);
  aKey.mFile.mlSize = aIn.Get(8);
  aKey.mFile.mlModifiedNs = static_cast<int64_t>(aIn.Get(8));
  aKey.mlTarget = static_cast<uint32_t>(aIn.Get(4));
  aKey.mlMipMaps = static_cast<uint32_t>(aIn.Get(4));
  aKey.mlSizeLevel = static_cast<uint32_t>(aIn.Get(4));
  aKey.mlMinWidth = static_cast<uint32_t>(aIn.Get(4));
  return aIn.IsOK() ? eTextureCacheRead_OK : eTextureCacheRead_Damaged;
}

// Whether the image an entry was made from is still the file at its path.
bool ImageUnchanged(const cTextureCacheKey& aKey) {
  cFileStamp file;
  return Platform::GetFileStamp(aKey.msPath, file) && file == aKey.mFile;
}

const char kEntryExtension[] = ".ktl";

bool IsEntryName(const tString& asName) {
  const size_t lExt = sizeof(kEntryExtension) - 1;
  return asName.size() > lExt && asName.compare(asName.size() - lExt, lExt, kEntryExtension) == 0;
}

// The key at the front of the entry file; anything but OK means no image can use it.
eTextureCacheRead ReadEntryFileKey(const tString& asFile, cTextureCacheKey& aKey) {
  const int lFd = open(asFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (lFd < 0) return eTextureCacheRead_Damaged;
  // The key's numbers after the path: size, time and four settings.
  const size_t lFront = sizeof(kMagic) + 8, lAfterPath = 8 + 8 + 4 * 4;
  std::vector<unsigned char> vBytes(lFront + 256 + lAfterPath);
  ssize_t lRead = pread(lFd, vBytes.data(), vBytes.size(), 0);
  eTextureCacheRead result = eTextureCacheRead_Damaged;
  if (lRead >= static_cast<ssize_t>(lFront)) {
    result = ReadTextureCacheEntryKey(vBytes.data(), static_cast<size_t>(lRead), aKey);
    // A path longer than the first read: read as much as the entry says it needs.
    uint32_t lPathLen = 0;
    for (int i = 0; i < 4; ++i) lPathLen |= static_cast<uint32_t>(vBytes[sizeof(kMagic) + 4 + i]) << (8 * i);
    const size_t lNeeded = lFront + lPathLen + lAfterPath;
    if (result == eTextureCacheRead_Damaged && lPathLen <= kMaxPath && lNeeded > vBytes.size()) {
      vBytes.resize(lNeeded);
      lRead = pread(lFd, vBytes.data(), vBytes.size(), 0);
      if (lRead > 0) result = ReadTextureCacheEntryKey(vBytes.data(), static_cast<size_t>(lRead), aKey);
    }
  }
  close(lFd);
  return result;
}

}  // namespace

//-----------------------------------------------------------------------

eTextureCacheRead ReadTextureCacheEntryKey(const unsigned char* apData, size_t alSize, cTextureCacheKey& aKey) {
  if (apData == nullptr) return eTextureCacheRead_Damaged;
  cByteReader in(apData, alSize);
  return ReadKey(in, aKey);
}

bool operator==(const cTextureCacheKey& aA, const cTextureCacheKey& aB) {
  return aA.msPath == aB.msPath && aA.mFile == aB.mFile &&
         aA.mlTarget == aB.mlTarget && aA.mlMipMaps == aB.mlMipMaps && aA.mlSizeLevel == aB.mlSizeLevel &&
         aA.mlMinWidth == aB.mlMinWidth;
}

uint64_t TextureCacheEntryHash(const unsigned char* apData, size_t alSize) {
  cEntryHash hash;
  hash.Add(apData, alSize);
  return hash.Finish();
}

eTextureCacheRead ReadTextureCacheEntry(std::shared_ptr<unsigned char> apStorage, unsigned char* apData,
                                        size_t alSize, const cTextureCacheKey& aKey, cTextureLevels& aLevels) {
  if (apData == nullptr || alSize < sizeof(kMagic) + kHashSize) return eTextureCacheRead_Damaged;
  const size_t lBody = alSize - kHashSize;
  cByteReader hash(apData + lBody, kHashSize);
  if (hash.Get(8) != TextureCacheEntryHash(apData, lBody)) return eTextureCacheRead_Damaged;

  cByteReader in(apData, lBody);
  cTextureCacheKey key;
  const eTextureCacheRead keyRead = ReadKey(in, key);
  if (keyRead != eTextureCacheRead_OK) return keyRead;
  const uint64_t lLayout = in.Get(4), lWidth = in.Get(4), lHeight = in.Get(4), lLevels = in.Get(4);
  const uint64_t lTexelBytes = in.Get(8);
  if (!in.IsOK()) return eTextureCacheRead_Damaged;
  if (key != aKey) return eTextureCacheRead_Stale;

  const size_t lTexelPos = (in.GetPos() + kBlock - 1) / kBlock * kBlock;
  if (lTexelPos > lBody || lTexelBytes != lBody - lTexelPos || lLayout >= eTexelLayout_LastEnum ||
      lWidth > INT_MAX || lHeight > INT_MAX || lLevels == 0) {
    return eTextureCacheRead_Damaged;
  }
  if (!aLevels.Reset(static_cast<eTexelLayout>(lLayout), static_cast<int>(lWidth), static_cast<int>(lHeight),
                     lLevels > 1, std::move(apStorage), apData + lTexelPos, lTexelBytes) ||
      static_cast<uint64_t>(aLevels.GetLevelNum()) != lLevels) {
    aLevels.Reset(eTexelLayout_LastEnum, 0, 0, false);
    return eTextureCacheRead_Damaged;
  }
  return eTextureCacheRead_OK;
}

bool WriteTextureCacheEntry(FILE* apFile, const cTextureCacheKey& aKey, const cTextureLevels& aLevels) {
  if (aLevels.GetLevelNum() == 0) return false;
  const std::vector<unsigned char> vHeader = MakeHeader(aKey, aLevels);
  cEntryHash hash;
  hash.Add(vHeader.data(), vHeader.size());
  hash.Add(aLevels.GetBuffer(), aLevels.GetBufferSize());
  std::vector<unsigned char> vHash;
  Put(vHash, hash.Finish(), 8);
  return std::fwrite(vHeader.data(), 1, vHeader.size(), apFile) == vHeader.size() &&
         std::fwrite(aLevels.GetBuffer(), 1, aLevels.GetBufferSize(), apFile) == aLevels.GetBufferSize() &&
         std::fwrite(vHash.data(), 1, vHash.size(), apFile) == vHash.size();
}

//-----------------------------------------------------------------------

cTextureCache::cTextureCache(const tString& asFolder) : msFolder(asFolder) {}

cTextureCache::~cTextureCache() {
  if (mbSaved) WaitForBackgroundSaves();
}

tString cTextureCache::UserFolder() {
  const tString sBase = UserCacheFolder();
  return sBase.empty() ? tString() : sBase + "/kes/textures";
}

bool cTextureCache::MakeKey(const tString& asImagePath, eTextureTarget aTarget, bool abMipMaps,
                            unsigned int alSizeLevel, int alMinWidth, cTextureCacheKey& aKey) {
  char* sReal = realpath(asImagePath.c_str(), nullptr);
  if (sReal == nullptr) return false;
  aKey.msPath = sReal;
  std::free(sReal);
  if (!Platform::GetFileStamp(aKey.msPath, aKey.mFile)) return false;
  aKey.mlTarget = static_cast<uint32_t>(aTarget);
  aKey.mlMipMaps = abMipMaps ? 1 : 0;
  aKey.mlSizeLevel = alSizeLevel;
  aKey.mlMinWidth = static_cast<uint32_t>(alMinWidth);
  return true;
}

tString cTextureCache::GetEntryPath(const cTextureCacheKey& aKey) const {
  // FNV-1a over the path and the settings: one entry per image and setting.
  uint64_t lHash = 0xcbf29ce484222325ULL;
  const tString sName = aKey.msPath + '\0' + std::to_string(aKey.mlTarget) + ',' + std::to_string(aKey.mlMipMaps) +
                        ',' + std::to_string(aKey.mlSizeLevel) + ',' + std::to_string(aKey.mlMinWidth);
  for (const char c : sName) lHash = (lHash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  char vName[32];
  std::snprintf(vName, sizeof(vName), "%016llx%s", static_cast<unsigned long long>(lHash), kEntryExtension);
  return msFolder + "/" + vName;
}

bool cTextureCache::Load(const cTextureCacheKey& aKey, cTextureLevels& aLevels) {
  if (msFolder.empty()) return false;
  const tString sEntry = GetEntryPath(aKey);
  WaitForBackgroundSave(sEntry);
  const int lFd = open(sEntry.c_str(), O_RDONLY | O_CLOEXEC);
  if (lFd < 0) return false;
  struct stat file;
  void* pMap = MAP_FAILED;
  size_t lSize = 0;
  if (fstat(lFd, &file) == 0 && file.st_size > 0) {
    lSize = static_cast<size_t>(file.st_size);
    // Read-only, so the pages are the file's own in the page cache (a writable private map
    // would copy every one); mapped at once, as all of it is read for the hash and the upload.
    pMap = mmap(nullptr, lSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, lFd, 0);
  }
  close(lFd);
  eTextureCacheRead result = eTextureCacheRead_Damaged;
  if (pMap != MAP_FAILED) {
    unsigned char* pData = static_cast<unsigned char*>(pMap);
    std::shared_ptr<unsigned char> pStorage(pData, [lSize](unsigned char* apMap) { munmap(apMap, lSize); });
    result = ReadTextureCacheEntry(std::move(pStorage), pData, lSize, aKey, aLevels);
  }
  if (result == eTextureCacheRead_Damaged) {
    Warning("Texture cache entry '%s' for '%s' is damaged: made again\n", sEntry.c_str(), aKey.msPath.c_str());
  } else if (result == eTextureCacheRead_Stale) {
    Log("Texture cache entry '%s' is out of date for '%s': made again\n", sEntry.c_str(), aKey.msPath.c_str());
  }
  return result == eTextureCacheRead_OK;
}

bool cTextureCache::Save(const cTextureCacheKey& aKey, const cTextureLevels& aLevels) {
  if (msFolder.empty() || !IsFileWritingEnabled() || aLevels.GetLevelNum() == 0) return false;
  if (!mbFolderMade) {
    if (!CreateFolderWithParents(msFolder)) {
      Warning("Couldn't make the texture cache folder '%s'\n", msFolder.c_str());
      // Once is enough: no entry could be saved this run.
      msFolder.clear();
      return false;
    }
    mbFolderMade = true;
  }
  // Writing a start's worth of new entries took a tenth of a first start: the writer thread
  // does it while the start goes on. The copy of the levels shares their buffer.
  mbSaved = true;
  SaveCacheFileInBackground(GetEntryPath(aKey), [aKey, aLevels](FILE* apFile) {
    return WriteTextureCacheEntry(apFile, aKey, aLevels);
  });
  return true;
}

int cTextureCache::DropUnused(double afSeconds) {
  if (msFolder.empty() || !IsFileWritingEnabled()) return 0;
  DIR* pDir = opendir(msFolder.c_str());
  if (pDir == nullptr) return 0;
  std::vector<tString> vEntries;
  while (const dirent* pEntry = readdir(pDir)) {
    if (IsEntryName(pEntry->d_name)) vEntries.push_back(pEntry->d_name);
  }
  closedir(pDir);
  if (vEntries.empty()) return 0;
  std::sort(vEntries.begin(), vEntries.end());

  // A folder too large to check within the time is covered over several calls: a call goes on
  // after the entry the last one checked, and the first call of a run begins at another entry
  // each start.
  size_t lFirst = static_cast<size_t>(time(nullptr)) % vEntries.size();
  if (!msLastChecked.empty()) {
    lFirst = static_cast<size_t>(std::upper_bound(vEntries.begin(), vEntries.end(), msLastChecked) - vEntries.begin()) %
             vEntries.size();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, afSeconds));
  int lDropped = 0;
  for (size_t i = 0; i < vEntries.size(); ++i) {
    // At least one entry a start, so that every entry is reached in the end.
    if (i > 0 && std::chrono::steady_clock::now() >= deadline) break;
    msLastChecked = vEntries[(lFirst + i) % vEntries.size()];
    const tString sFile = msFolder + "/" + msLastChecked;
    cTextureCacheKey key;
    // An entry is used only under the name its key gives and while its image is the same file;
    // entries of another version or damaged ones would only be made again.
    if (ReadEntryFileKey(sFile, key) == eTextureCacheRead_OK && GetEntryPath(key) == sFile && ImageUnchanged(key)) {
      continue;
    }
    if (unlink(sFile.c_str()) == 0) ++lDropped;
  }
  if (lDropped > 0) {
    Log("Texture cache '%s': dropped %d entries no image uses any more\n", msFolder.c_str(), lDropped);
  }
  return lDropped;
}

}  // namespace kes
