// RIFF WAVE parsing.
#include "OAL_WAVSample.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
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

bool cOAL_WAVSample::Parse(const void* apData, size_t alSize, tOAL_WAVInfo& aInfo, std::string* apWhy) {
  std::string unused;
  std::string& why = apWhy ? *apWhy : unused;
  const unsigned char* data = static_cast<const unsigned char*>(apData);
  if (!data || alSize < 21 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    why = "not a RIFF WAVE file";
    return false;
  }
  const uint64_t limit = alSize - 8;

  uint64_t pos = 12;
  if (!FindChunk(data, limit, pos, "fmt ")) {
    why = "no \"fmt \" chunk";
    return false;
  }
  const uint64_t fmtSize = ReadU32(data + pos + 4);
  const uint64_t fmtBody = pos + 8;
  // The fields read reach 16 bytes into the body; a shorter chunk has none of them.
  if (fmtSize < 16 || fmtBody + 16 > alSize) {
    why = "the \"fmt \" chunk is cut short";
    return false;
  }
  const int tag = ReadU16(data + fmtBody);
  const int channels = ReadU16(data + fmtBody + 2);
  const uint32_t frequency = ReadU32(data + fmtBody + 4);
  const int bits = ReadU16(data + fmtBody + 14);
  // OpenAL plays PCM of 8 or 16 bits, mono or stereo, and nothing else without extensions.
  if (tag != 1) {
    why = "format " + std::to_string(tag) + ", not PCM (1)";
    return false;
  }
  if (channels != 1 && channels != 2) {
    why = std::to_string(channels) + " channels; only 1 or 2 can be played";
    return false;
  }
  if (bits != 8 && bits != 16) {
    why = std::to_string(bits) + " bits per sample; only 8 or 16 can be played";
    return false;
  }
  if (frequency == 0 || frequency > INT_MAX) {
    why = "a sample rate of " + std::to_string(frequency) + " Hz";
    return false;
  }

  pos = fmtBody + fmtSize;
  if (pos >= limit || !FindChunk(data, limit, pos, "data")) {
    why = "no \"data\" chunk after the \"fmt \" chunk";
    return false;
  }
  const uint64_t dataSize = ReadU32(data + pos + 4);
  const uint64_t dataBody = pos + 8;
  if (dataSize > alSize - dataBody) {
    why = "the \"data\" chunk is cut short";
    return false;
  }

  const int frameBytes = channels * bits / 8;
  if (channels == 2) {
    aInfo.mlFormat = bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  } else {
    aInfo.mlFormat = bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  }
  const uint64_t samples = dataSize / frameBytes;
  if (samples * frameBytes > INT_MAX) {
    why = "more than 2 GiB of samples";
    return false;
  }
  aInfo.mlChannels = channels;
  aInfo.mlFrequency = static_cast<int>(frequency);
  aInfo.mlBitsPerSample = bits;
  aInfo.mlSamples = static_cast<int>(samples);
  aInfo.mpData = data + dataBody;
  // A trailing partial frame is left out: OpenAL takes whole frames only.
  aInfo.mlDataSize = static_cast<size_t>(samples * frameBytes);
  return true;
}

bool cOAL_WAVSample::Load(const void* apBuffer, size_t alSize, const std::string& asName) {
  tOAL_WAVInfo info;
  std::string why;
  if (!Parse(apBuffer, alSize, info, &why)) {
    OAL_RefuseLoad("sample " + asName, why);
    return false;
  }
  mlChannels = info.mlChannels;
  mlFormat = info.mlFormat;
  mlSamples = info.mlSamples;
  mlFrequency = info.mlFrequency;
  mfTotalTime = static_cast<float>(mlSamples) / mlFrequency;
  // A sample whose upload failed is not reported as loaded.
  mbStatus = mvBuffers[0]->Feed(info.mpData, static_cast<int>(info.mlDataSize), 0);
  if (!mbStatus) OAL_RefuseLoad("sample " + asName, "OpenAL did not take its samples");
  return mbStatus.load();
}

bool cOAL_WAVSample::CreateFromBuffer(const void* apBuffer, unsigned long alSize) {
  return Load(apBuffer, alSize, "from a buffer of " + std::to_string(alSize) + " bytes");
}

bool cOAL_WAVSample::CreateFromFile(const std::wstring& asFilename) {
  const std::string name = "'" + WString2String(asFilename) + "'";
  std::vector<unsigned char> bytes;
  std::string why;
  if (!OAL_ReadWholeFile(asFilename, bytes, why)) {
    OAL_RefuseLoad("sample " + name, why);
    return false;
  }
  return Load(bytes.data(), bytes.size(), name);
}
