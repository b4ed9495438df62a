// Whole-file Ogg Vorbis decoding.
#include "OAL_OggSample.h"

#include <AL/al.h>

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>

#include "OAL_Buffer.h"
#include "OAL_Helper.h"
#include "OAL_OggMemoryFile.h"

namespace {

// ov_read is asked for at most this many bytes at a time.
constexpr int kReadChunk = 4096;
// The most decoded bytes one OpenAL buffer takes (its size is an int).
constexpr uint64_t kMaxPCMBytes = INT_MAX;
// Blocks from this size on get their own mapping; smaller ones come from the heap.
constexpr size_t kMapFrom = 4u << 20;
constexpr size_t kHugePage = 2u << 20;

size_t MappedSize(size_t alBytes) { return (alBytes + kHugePage - 1) / kHugePage * kHugePage; }

bool OpenFileDecoder(const std::wstring& asFilename, OggVorbis_File& aFile) {
  FILE* file = OpenFileW(asFilename, L"rb");
  if (!file) return false;
  if (ov_open_callbacks(file, &aFile, nullptr, 0, OV_CALLBACKS_DEFAULT) < 0) {
    std::fclose(file);
    return false;
  }
  return true;
}

}  // namespace

char* tOAL_PCMAllocator::allocate(size_t alCount) {
  if (alCount < kMapFrom) return static_cast<char*>(::operator new(alCount));
  // Reserved lazily: a length announced by a damaged file costs only address space until that
  // much audio is really decoded.
  void* block = mmap(nullptr, MappedSize(alCount), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  madvise(block, MappedSize(alCount), MADV_HUGEPAGE);
  return static_cast<char*>(block);
}

void tOAL_PCMAllocator::deallocate(char* apBlock, size_t alCount) noexcept {
  if (alCount < kMapFrom) {
    ::operator delete(apBlock);
  } else {
    munmap(apBlock, MappedSize(alCount));
  }
}

bool cOAL_OggSample::Decode(OggVorbis_File* apOggFile, tOAL_DecodedOgg& aOut) {
  aOut = tOAL_DecodedOgg();
  vorbis_info* info = ov_info(apOggFile, -1);
  const ogg_int64_t total = ov_pcm_total(apOggFile, -1);
  if (!info || info->channels <= 0 || info->rate <= 0 || total < 0) {
    ov_clear(apOggFile);
    return false;
  }
  aOut.mlChannels = info->channels;
  aOut.mlFormat = info->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  aOut.mlFrequency = static_cast<int>(info->rate);
  aOut.mlSamples = static_cast<int>(static_cast<uint32_t>(total));  // low 32 bits, as always kept
  aOut.mfTotalTime = ov_time_total(apOggFile, -1);

  const int frameBytes = 2 * aOut.mlChannels;
  const uint64_t announced = static_cast<uint64_t>(static_cast<uint32_t>(aOut.mlSamples)) * frameBytes;
  const uint64_t capacity = std::min(announced, kMaxPCMBytes / frameBytes * frameBytes);
  bool ok = true;
  uint64_t used = 0;
  try {
    // One block for the whole announced length, grown into without being initialised: the decode
    // writes each byte once.
    aOut.mvPCM.reserve(static_cast<size_t>(capacity));
  } catch (const std::exception&) {
    ok = false;
  }
  int section = 0;
  while (ok) {
    // Never more than the room left, in whole frames: the decode stops at the announced length.
    const int want = static_cast<int>(std::min<uint64_t>(kReadChunk, capacity - used)) / frameBytes * frameBytes;
    if (want == 0) {
      // Full up: fine at the announced length, too long for one buffer below it.
      ok = capacity == announced;
      break;
    }
    aOut.mvPCM.resize(static_cast<size_t>(used + want));
    const long result = ov_read(apOggFile, aOut.mvPCM.data() + used, want, 0, 2, 1, &section);
    if (result == 0) break;
    if (result < 0) {
      ok = false;
      break;
    }
    used += static_cast<uint64_t>(result);
  }
  aOut.mvPCM.resize(static_cast<size_t>(used));
  ov_clear(apOggFile);
  if (!ok) aOut.mvPCM.clear();
  return ok;
}

bool cOAL_OggSample::DecodeFile(const std::wstring& asFilename, tOAL_DecodedOgg& aOut) {
  OggVorbis_File file;
  if (!OpenFileDecoder(asFilename, file)) return false;
  return Decode(&file, aOut);
}

bool cOAL_OggSample::DecodeBuffer(const void* apBuffer, size_t alSize, tOAL_DecodedOgg& aOut) {
  if (!apBuffer) return false;
  OAL_OggMemoryFile memory = {static_cast<const unsigned char*>(apBuffer), static_cast<int64_t>(alSize), 0};
  OggVorbis_File file;
  if (ov_open_callbacks(&memory, &file, nullptr, 0, OAL_CALLBACKS_BUFFER) < 0) return false;
  return Decode(&file, aOut);
}

bool cOAL_OggSample::LoadOgg(OggVorbis_File* apOggFile) {
  tOAL_DecodedOgg decoded;
  if (!Decode(apOggFile, decoded)) {
    mbStatus = false;
    return false;
  }
  mlChannels = decoded.mlChannels;
  mlFormat = decoded.mlFormat;
  mlFrequency = decoded.mlFrequency;
  mlSamples = decoded.mlSamples;
  mfTotalTime = decoded.mfTotalTime;
  if (decoded.mvPCM.size() > static_cast<size_t>(INT_MAX)) {
    mbStatus = false;
    return false;
  }
  if (!decoded.mvPCM.empty()) {
    // A sample whose upload failed is not reported as loaded.
    mbStatus = mvBuffers[0]->Feed(decoded.mvPCM.data(), static_cast<int>(decoded.mvPCM.size()), 0);
    return mbStatus.load();
  }
  return true;
}

bool cOAL_OggSample::CreateFromFile(const std::wstring& asFilename) {
  if (!mbStatus) return false;
  Reset();
  msFilename = asFilename;
  OggVorbis_File file;
  if (!OpenFileDecoder(asFilename, file)) {
    mbStatus = false;
    return false;
  }
  return LoadOgg(&file);
}

bool cOAL_OggSample::CreateFromBuffer(const void* apBuffer, unsigned long alSize) {
  if (!mbStatus) return false;
  Reset();
  msFilename = L":buffer:";
  if (!apBuffer) {
    mbStatus = false;
    return false;
  }
  OAL_OggMemoryFile memory = {static_cast<const unsigned char*>(apBuffer), static_cast<int64_t>(alSize), 0};
  OggVorbis_File file;
  if (ov_open_callbacks(&memory, &file, nullptr, 0, OAL_CALLBACKS_BUFFER) < 0) {
    mbStatus = false;
    return false;
  }
  return LoadOgg(&file);
}
