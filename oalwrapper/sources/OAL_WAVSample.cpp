// RIFF WAVE parsing.
#include "OAL_WAVSample.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "OAL_Buffer.h"
#include "OAL_Helper.h"

namespace {

uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Finds the chunk with the identifier, starting at aPos; every chunk header must start before the
// limit (8 bytes before the end). Sizes are added in 64 bits so that no header can wrap around.
bool FindChunk(const unsigned char* apData, uint64_t alLimit, uint64_t& aPos, const char* asId) {
  while (aPos < alLimit) {
    if (std::memcmp(apData + aPos, asId, 4) == 0) return true;
    aPos += static_cast<uint64_t>(ReadU32(apData + aPos + 4)) + 8;
  }
  return false;
}

}  // namespace

bool cOAL_WAVSample::Parse(const void* apData, size_t alSize, tOAL_WAVInfo& aInfo) {
  const unsigned char* data = static_cast<const unsigned char*>(apData);
  if (!data || alSize < 21) return false;
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  const uint64_t limit = alSize - 8;

  uint64_t pos = 12;
  if (!FindChunk(data, limit, pos, "fmt ")) return false;
  const uint64_t fmtSize = ReadU32(data + pos + 4);
  const uint64_t fmtBody = pos + 8;
  // The fields read reach 16 bytes into the body; a shorter chunk has none of them.
  if (fmtSize < 16 || fmtBody + 16 > alSize) return false;
  if (ReadU16(data + fmtBody) != 1) return false;
  const int channels = static_cast<int16_t>(ReadU16(data + fmtBody + 2));
  const uint32_t frequency = ReadU32(data + fmtBody + 4);
  const int bits = ReadU16(data + fmtBody + 14);
  if (channels <= 0 || frequency == 0 || frequency > INT_MAX) return false;

  pos = fmtBody + fmtSize;
  if (pos >= limit) return false;
  if (!FindChunk(data, limit, pos, "data")) return false;
  const uint64_t dataSize = ReadU32(data + pos + 4);
  const uint64_t dataBody = pos + 8;
  if (dataSize > alSize - dataBody) return false;

  int frameBytes = 0;
  if (channels == 2) {
    aInfo.mlFormat = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    frameBytes = bits == 8 ? 2 : 4;
  } else {
    aInfo.mlFormat = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    frameBytes = bits == 8 ? 1 : 2;
  }
  const uint64_t samples = dataSize / frameBytes;
  if (samples * frameBytes > INT_MAX) return false;
  aInfo.mlChannels = channels;
  aInfo.mlFrequency = static_cast<int>(frequency);
  aInfo.mlBitsPerSample = bits;
  aInfo.mlSamples = static_cast<int>(samples);
  aInfo.mpData = data + dataBody;
  // A trailing partial frame is left out: OpenAL takes whole frames only.
  aInfo.mlDataSize = static_cast<size_t>(samples * frameBytes);
  return true;
}

bool cOAL_WAVSample::CreateFromBuffer(const void* apBuffer, unsigned long alSize) {
  tOAL_WAVInfo info;
  if (!Parse(apBuffer, alSize, info)) return false;
  mlChannels = info.mlChannels;
  mlFormat = info.mlFormat;
  mlSamples = info.mlSamples;
  mlFrequency = info.mlFrequency;
  mfTotalTime = static_cast<float>(mlSamples) / mlFrequency;
  // A sample whose upload failed is not reported as loaded.
  mbStatus = mvBuffers[0]->Feed(info.mpData, static_cast<int>(info.mlDataSize), 0);
  return mbStatus.load();
}

bool cOAL_WAVSample::CreateFromFile(const std::wstring& asFilename) {
  FILE* file = OpenFileW(asFilename, L"rb");
  if (!file) return false;
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + read);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  return CreateFromBuffer(bytes.data(), bytes.size());
}
