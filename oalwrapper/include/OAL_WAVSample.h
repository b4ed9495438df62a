#pragma once
// A RIFF WAVE file with PCM data, loaded whole into a sample.

#include <cstddef>

#include "OAL_Sample.h"

/// What a RIFF WAVE image holds, as read by cOAL_WAVSample::Parse.
struct tOAL_WAVInfo {
  int mlChannels = 0;
  int mlFrequency = 0;                    ///< Hz
  int mlBitsPerSample = 0;                ///< as written; only 8 is told apart from the rest (16)
  int mlFormat = 0;                       ///< OpenAL buffer format
  int mlSamples = 0;                      ///< sample frames
  const unsigned char* mpData = nullptr;  ///< start of the "data" chunk's body, inside the input
  size_t mlDataSize = 0;                  ///< whole frames of the "data" chunk, in bytes
};

class cOAL_WAVSample : public cOAL_Sample {
 public:
  /// Reads the file whole and loads it; false when it cannot be read or is no PCM WAVE.
  bool CreateFromFile(const std::wstring& asFilename) override;
  /// Parses and uploads; false for input that is no PCM WAVE or whose upload fails.
  bool CreateFromBuffer(const void* apBuffer, unsigned long alSize) override;

  /// Walks the chunks of a RIFF WAVE image (no padding after odd-sized chunks). False for anything
  /// that is not PCM with a readable "fmt " chunk followed by a "data" chunk that fits the input.
  static bool Parse(const void* apData, size_t alSize, tOAL_WAVInfo& aInfo);
};
