#pragma once
// An Ogg Vorbis file or memory image decoded whole into a sample.

#include <vector>

#include "OAL_Sample.h"
#include "OAL_Vorbis.h"

/// A whole-file decode: 16-bit signed little-endian PCM, channels interleaved.
struct tOAL_DecodedOgg {
  int mlChannels = 0;
  int mlFrequency = 0;     ///< Hz
  int mlFormat = 0;        ///< OpenAL buffer format
  int mlSamples = 0;       ///< sample frames announced by the file
  double mfTotalTime = 0;  ///< seconds
  std::vector<char> mvPCM;
};

class cOAL_OggSample : public cOAL_Sample {
 public:
  /// Decodes the file and uploads it; false when it cannot be opened, decoded or uploaded.
  bool CreateFromFile(const std::wstring& asFilename) override;
  /// The same for an image in memory; the bytes are only read during the call.
  bool CreateFromBuffer(const void* apBuffer, unsigned long alSize) override;
  /// Whole-file decode of an opened decoder and upload; always clears the decoder.
  bool LoadOgg(OggVorbis_File* apOggFile);

  /// Whole-file decode of an opened decoder; always clears it. Never writes past the length the
  /// file announces, and fails on any decoder error.
  static bool Decode(OggVorbis_File* apOggFile, tOAL_DecodedOgg& aOut);
  /// Opens and decodes a file, or an image in memory.
  static bool DecodeFile(const std::wstring& asFilename, tOAL_DecodedOgg& aOut);
  static bool DecodeBuffer(const void* apBuffer, size_t alSize, tOAL_DecodedOgg& aOut);
};
