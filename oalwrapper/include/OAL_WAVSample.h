#pragma once
// A RIFF WAVE file with PCM data, loaded whole into a sample.

#include <cstddef>
#include <string>

#include "OAL_Sample.h"

/// What a RIFF WAVE image holds, as read by cOAL_WAVSample::Parse.
struct tOAL_WAVInfo {
  int mlChannels = 0;
  int mlFrequency = 0;                    ///< Hz
  int mlBitsPerSample = 0;                ///< 8 or 16
  int mlFormat = 0;                       ///< OpenAL buffer format
  int mlSamples = 0;                      ///< sample frames
  const unsigned char* mpData = nullptr;  ///< start of the "data" chunk's body, inside the input
  size_t mlDataSize = 0;                  ///< whole frames of the "data" chunk, in bytes
};

class cOAL_WAVSample : public cOAL_Sample {
 public:
  /// Reads the file whole (at most 64 MiB) and loads it; false, with a log line naming the file
  /// and why, when it cannot be read or can't be played.
  bool CreateFromFile(const std::wstring& asFilename) override;
  /// Parses and uploads; false for input that can't be played (logged) or whose upload fails.
  bool CreateFromBuffer(const void* apBuffer, unsigned long alSize) override;

  /// Walks the chunks of a RIFF WAVE image (no padding after odd-sized chunks). False for anything
  /// that is not a readable "fmt " chunk followed by a "data" chunk that fits the input, and for
  /// every format OpenAL can't play: anything but PCM of 8 or 16 bits in 1 or 2 channels. apWhy,
  /// when given, then receives the reason.
  static bool Parse(const void* apData, size_t alSize, tOAL_WAVInfo& aInfo, std::string* apWhy = nullptr);

 private:
  // Parses and uploads; asName names the input in the log line of a refusal.
  bool Load(const void* apBuffer, size_t alSize, const std::string& asName);
};
