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
// Whole-file loads up to this many bytes are decoded straight into the buffer's storage, which
// is allocated at once for the length the file announces.
constexpr uint64_t kDirectUpTo = 256u << 20;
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

namespace {

// The stream's format into aOut (its PCM left empty); false for a stream with no usable format.
bool ReadFormat(OggVorbis_File* apOggFile, tOAL_DecodedOgg& aOut) {
  vorbis_info* info = ov_info(apOggFile, -1);
  const ogg_int64_t total = ov_pcm_total(apOggFile, -1);
  if (!info || info->channels <= 0 || info->rate <= 0 || total < 0) return false;
  aOut.mlChannels = info->channels;
  aOut.mlFormat = info->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  aOut.mlFrequency = static_cast<int>(info->rate);
  aOut.mlSamples = static_cast<int>(static_cast<uint32_t>(total));  // low 32 bits, as always kept
  aOut.mfTotalTime = ov_time_total(apOggFile, -1);
  return true;
}

// The bytes the file announces, and the most of them one buffer takes, in whole frames.
void PCMSizes(const tOAL_DecodedOgg& aFormat, uint64_t& alAnnounced, uint64_t& alCapacity) {
  const int frameBytes = 2 * aFormat.mlChannels;
  alAnnounced = static_cast<uint64_t>(static_cast<uint32_t>(aFormat.mlSamples)) * frameBytes;
  alCapacity = std::min(alAnnounced, kMaxPCMBytes / frameBytes * frameBytes);
}

// Decodes up to alCapacity bytes, never past them, into the room aRoom(used, want) gives for want
// more bytes after the used ones; the bytes decoded go to alUsed. False on a decoder error, or
// when the room is full below the length announced (more audio than one buffer can take).
template <typename Room>
bool ReadPCM(OggVorbis_File* apOggFile, int alChannels, uint64_t alCapacity, uint64_t alAnnounced, Room&& aRoom,
             uint64_t& alUsed) {
  const int frameBytes = 2 * alChannels;
  alUsed = 0;
  int section = 0;
  for (;;) {
    // Never more than the room left, in whole frames: the decode stops at the announced length.
    const int want = static_cast<int>(std::min<uint64_t>(kReadChunk, alCapacity - alUsed)) / frameBytes * frameBytes;
    if (want == 0) return alCapacity == alAnnounced;
    const long result = ov_read(apOggFile, aRoom(alUsed, want), want, 0, 2, 1, &section);
    if (result == 0) return true;
    if (result < 0) return false;
    alUsed += static_cast<uint64_t>(result);
  }
}

}  // namespace

bool cOAL_OggSample::Decode(OggVorbis_File* apOggFile, tOAL_DecodedOgg& aOut) {
  aOut = tOAL_DecodedOgg();
  if (!ReadFormat(apOggFile, aOut)) {
    ov_clear(apOggFile);
    return false;
  }
  uint64_t announced = 0, capacity = 0, used = 0;
  PCMSizes(aOut, announced, capacity);
  bool ok = true;
  try {
    // One block for the whole announced length, grown into without being initialised: the decode
    // writes each byte once.
    aOut.mvPCM.reserve(static_cast<size_t>(capacity));
  } catch (const std::exception&) {
    ok = false;
  }
  ok = ok && ReadPCM(apOggFile, aOut.mlChannels, capacity, announced,
                     [&](uint64_t alUsed, int alWant) {
                       aOut.mvPCM.resize(static_cast<size_t>(alUsed + alWant));
                       return aOut.mvPCM.data() + alUsed;
                     },
                     used);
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
  tOAL_DecodedOgg format;
  uint64_t announced = 0, capacity = 0;
  if (ReadFormat(apOggFile, format)) PCMSizes(format, announced, capacity);
  if (capacity == 0 || capacity > kDirectUpTo) {
    // Nothing announced, or so much that the storage is better grown as the audio comes.
    tOAL_DecodedOgg decoded;
    if (!Decode(apOggFile, decoded)) {
      mbStatus = false;
      return false;
    }
    return FeedDecoded(decoded);
  }
  // Decoded straight into the buffer's storage.
  SetFormat(format);
  bool decoded = false, empty = false;
  const bool fed = mvBuffers[0]->FeedInPlace(static_cast<int>(capacity), [&](char* apOut) {
    uint64_t used = 0;
    decoded = ReadPCM(
        apOggFile, format.mlChannels, capacity, announced, [apOut](uint64_t alUsed, int) { return apOut + alUsed; },
        used);
    empty = used == 0;
    return decoded ? static_cast<int>(used) : -1;
  });
  ov_clear(apOggFile);
  if (decoded && empty) return true;
  mbStatus = fed;
  return fed;
}

bool cOAL_OggSample::FeedDecoded(const tOAL_DecodedOgg& aDecoded) {
  SetFormat(aDecoded);
  if (aDecoded.mvPCM.empty()) return true;
  // A sample whose upload failed is not reported as loaded.
  mbStatus = mvBuffers[0]->Feed(aDecoded.mvPCM.data(), static_cast<int>(aDecoded.mvPCM.size()), 0);
  return mbStatus.load();
}

void cOAL_OggSample::SetFormat(const tOAL_DecodedOgg& aFormat) {
  mlChannels = aFormat.mlChannels;
  mlFormat = aFormat.mlFormat;
  mlFrequency = aFormat.mlFrequency;
  mlSamples = aFormat.mlSamples;
  mfTotalTime = aFormat.mfTotalTime;
}

bool cOAL_OggSample::CreateFromFile(const std::wstring& asFilename) {
  if (!mbStatus) return false;
  Reset();
  msFilename = asFilename;
  const std::string name = "sample '" + WString2String(asFilename) + "'";
  OggVorbis_File file;
  if (!OpenFileDecoder(asFilename, file)) {
    mbStatus = false;
    OAL_RefuseLoad(name, "it can't be opened or is not Ogg Vorbis");
    return false;
  }
  if (LoadOgg(&file)) return true;
  OAL_RefuseLoad(name, "its Ogg Vorbis data is damaged, or longer than a sample can hold");
  return false;
}

bool cOAL_OggSample::CreateFromDecoded(const std::wstring& asFilename, const tOAL_DecodedOgg& aDecoded) {
  if (!mbStatus) return false;
  Reset();
  msFilename = asFilename;
  return FeedDecoded(aDecoded);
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
