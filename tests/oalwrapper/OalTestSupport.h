#pragma once
// Helpers for the audio library's tests: generated WAV images and tones, reference tools, a
// library started for one test, the library's log, polling, and child runs of this test program
// with OpenAL configured differently (OpenAL reads its configuration once per process).

#include <AL/al.h>
#include <doctest/doctest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "OAL.h"
#include "OAL_Buffer.h"
#include "OAL_Device.h"
#include "OAL_Helper.h"
#include "TestSupport.h"

namespace oaltest {

inline void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

inline void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

/// A chunk: identifier, size, body (no padding added).
inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string out = id;
  Put32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

inline std::string FmtBody(int format, int channels, int rate, int bits) {
  std::string body;
  Put16(body, static_cast<uint16_t>(format));
  Put16(body, static_cast<uint16_t>(channels));
  Put32(body, static_cast<uint32_t>(rate));
  Put32(body, static_cast<uint32_t>(rate * channels * bits / 8));
  Put16(body, static_cast<uint16_t>(channels * bits / 8));
  Put16(body, static_cast<uint16_t>(bits));
  return body;
}

/// A RIFF WAVE image made of the given chunks.
inline std::string Riff(const std::string& chunks) {
  std::string out = "RIFF";
  Put32(out, static_cast<uint32_t>(4 + chunks.size()));
  return out + "WAVE" + chunks;
}

inline std::string Wav(int channels, int rate, int bits, const std::string& pcm) {
  return Riff(Chunk("fmt ", FmtBody(1, channels, rate, bits)) + Chunk("data", pcm));
}

/// A sine tone as 16-bit little-endian PCM, the same value on every channel, with optional
/// deterministic noise (which makes encoded files spread over many pages).
inline std::string Tone16(double frequency, int rate, double seconds, int channels, double amplitude,
                          double noise = 0) {
  std::string pcm;
  const int frames = static_cast<int>(rate * seconds);
  uint32_t seed = 12345;
  for (int i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double random = static_cast<double>(seed >> 8) / (1 << 24) * 2 - 1;
    const double value = amplitude * std::sin(2 * M_PI * frequency * i / rate) + noise * random;
    const int16_t v = static_cast<int16_t>(std::lround(32767 * std::max(-1.0, std::min(1.0, value))));
    for (int c = 0; c < channels; ++c) Put16(pcm, static_cast<uint16_t>(v));
  }
  return pcm;
}

/// The same tone as unsigned 8-bit PCM.
inline std::string Tone8(double frequency, int rate, double seconds, int channels, double amplitude) {
  std::string pcm;
  const int frames = static_cast<int>(rate * seconds);
  for (int i = 0; i < frames; ++i) {
    const int v = 128 + static_cast<int>(std::lround(amplitude * 127 * std::sin(2 * M_PI * frequency * i / rate)));
    for (int c = 0; c < channels; ++c) pcm.push_back(static_cast<char>(v));
  }
  return pcm;
}

inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

/// Writes a noisy tone as WAV and encodes it with oggenc; the Ogg file's path, or "" when that failed.
inline std::string MakeOgg(const std::string& dir, const std::string& name, double seconds, int channels,
                           int rate = 44100, double frequency = 440) {
  const std::string wav = dir + "/" + name + ".wav";
  const std::string ogg = dir + "/" + name + ".ogg";
  kestest::WriteFile(wav, Wav(channels, rate, 16, Tone16(frequency, rate, seconds, channels, 0.4, 0.2)));
  if (!Run("oggenc -Q -q 3 -o '" + ogg + "' '" + wav + "'")) return "";
  return ogg;
}

// The checksum of an Ogg page (polynomial 0x04c11db7, no reflection), computed with its field zeroed.
inline uint32_t OggChecksum(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Where each Ogg page of a file begins.
inline std::vector<size_t> PageOffsets(const std::string& ogg) {
  std::vector<size_t> offsets;
  for (size_t pos = 0; pos + 27 <= ogg.size();) {
    const size_t segments = static_cast<unsigned char>(ogg[pos + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments && pos + 27 + i < ogg.size(); ++i) {
      length += static_cast<unsigned char>(ogg[pos + 27 + i]);
    }
    offsets.push_back(pos);
    pos += length;
  }
  return offsets;
}

// Recomputes the checksum of the page that begins at the offset, after its bytes were changed.
inline void FixPageChecksum(std::string& ogg, size_t page) {
  const std::vector<size_t> pages = PageOffsets(ogg);
  const auto it = std::find(pages.begin(), pages.end(), page);
  const size_t end = it + 1 == pages.end() ? ogg.size() : *(it + 1);
  for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = 0;
  const uint32_t crc = OggChecksum(ogg.substr(page, end - page));
  for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

// The file with one byte changed in its header pages (those before the first page with a granule
// position), picked by the seed, and the page's checksum made right again, so that the damage
// reaches the decoder instead of being dropped by the page reader.
inline std::string FlipHeaderByte(std::string ogg, uint32_t seed) {
  std::vector<size_t> headers;
  for (size_t page : PageOffsets(ogg)) {
    uint64_t granule = 0;
    for (int i = 0; i < 8; ++i)
      granule |= static_cast<uint64_t>(static_cast<unsigned char>(ogg[page + 6 + i])) << (8 * i);
    if (granule != 0) break;
    headers.push_back(page);
  }
  if (headers.empty()) return ogg;
  seed = seed * 1664525u + 1013904223u;
  const size_t page = headers[(seed >> 8) % headers.size()];
  const size_t body = page + 27 + static_cast<unsigned char>(ogg[page + 26]);
  size_t length = 0;
  for (size_t i = page + 27; i < body; ++i) length += static_cast<unsigned char>(ogg[i]);
  if (length == 0) return ogg;
  seed = seed * 1664525u + 1013904223u;
  const size_t at = body + (seed >> 8) % length;
  seed = seed * 1664525u + 1013904223u;
  ogg[at] = static_cast<char>(ogg[at] ^ (1 + (seed >> 8) % 255));
  FixPageChecksum(ogg, page);
  return ogg;
}

/// Little-endian 16-bit samples of a byte string.
inline std::vector<int16_t> Samples16(const std::string& bytes) {
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return out;
}

/// A custom stream of mono 16-bit samples held in memory, counted in frames; its callbacks count
/// its start and its end.
struct PcmStream {
  std::vector<int16_t> samples;
  int rate = 22050;
  int position = 0;
  int inits = 0;
  int destroys = 0;

  int Frames() const { return static_cast<int>(samples.size()); }
  tStreamInfo Info() const { return {1, rate, AL_FORMAT_MONO16, Frames(), static_cast<double>(Frames()) / rate}; }
  static tStreamCallbacks Callbacks() { return {Init, Time, Seek, Stream, Destroy}; }

  static void Init(void* data) { ++static_cast<PcmStream*>(data)->inits; }
  static void Destroy(void* data) { ++static_cast<PcmStream*>(data)->destroys; }
  static double Time(void* data) {
    const PcmStream* self = static_cast<PcmStream*>(data);
    return static_cast<double>(self->position) / self->rate;
  }
  static void Seek(void* data, float where, bool) {
    PcmStream* self = static_cast<PcmStream*>(data);
    self->position = static_cast<int>(where * self->Frames());
  }
  static bool Stream(void* data, cOAL_Buffer* buffer, void* pcm, int size, bool* eof) {
    PcmStream* self = static_cast<PcmStream*>(data);
    const int count = std::max(0, std::min(size / 2, self->Frames() - self->position));
    std::copy_n(self->samples.begin() + self->position, count, static_cast<int16_t*>(pcm));
    self->position += count;
    if (self->position >= self->Frames()) *eof = true;
    if (count == 0) return false;
    buffer->Feed(pcm, count * 2, 0);
    return true;
  }
};

/// Library settings for tests: a small pool, logging to the file at the highest verbosity.
inline cOAL_Init_Params TestParams(int sources = 16, bool thread = true) {
  cOAL_Init_Params params;
  params.mlNumSourcesHint = sources;
  params.mbUseThread = thread;
  params.mlUpdateFreq = 50;
  return params;
}

/// The library started for one test and closed at its end; logging goes to a fresh file.
struct Library {
  explicit Library(cOAL_Init_Params params = TestParams(), bool log = true) : mParams(params) {
    OAL_SetupLogging(log, eOAL_LogOutput_File, eOAL_LogVerbose_High, "oal_test");
    mbStarted = OAL_Init(mParams);
    REQUIRE(mbStarted);
  }
  ~Library() { OAL_Close(); }
  cOAL_Init_Params mParams;
  bool mbStarted = false;
};

inline std::string LogText() { return kestest::ReadFile(WString2String(iOAL_LoggerObject::GetLogFilename())); }

/// Polls the condition every 10 ms for at most the given time.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

inline void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

/// Runs one test case of this program in a child process with extra environment settings
/// ("NAME=value ..."); true when it passed. Child cases are marked doctest::skip() and run with --no-skip.
inline bool RunChildCase(const std::string& testCase, const std::string& environment) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) return false;
  self[length] = '\0';
  const std::string command = environment + " '" + std::string(self) + "' --no-skip=true --test-case='" + testCase +
                              "' --no-intro=true --no-version=true";
  return Run(command);
}

}  // namespace oaltest
