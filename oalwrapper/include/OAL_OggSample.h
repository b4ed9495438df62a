#pragma once
// An Ogg Vorbis file or memory image decoded whole into a sample.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "OAL_Sample.h"
#include "OAL_Vorbis.h"

/// Memory for decoded audio. Elements a resize adds are left uninitialised (the decoder overwrites
/// them at once), and large blocks get their own mapping with transparent huge pages asked for:
/// first writes to fresh small pages cost, for a long file, a good part of the decoding itself.
struct tOAL_PCMAllocator {
  using value_type = char;
  template <typename U>
  struct rebind {
    using other = tOAL_PCMAllocator;
  };
  tOAL_PCMAllocator() = default;
  char* allocate(size_t alCount);
  void deallocate(char* apBlock, size_t alCount) noexcept;
  template <typename U>
  void construct(U* apAt) noexcept {
    ::new (static_cast<void*>(apAt)) U;
  }
  template <typename U, typename... Args>
  void construct(U* apAt, Args&&... aArgs) {
    ::new (static_cast<void*>(apAt)) U(std::forward<Args>(aArgs)...);
  }
  bool operator==(const tOAL_PCMAllocator&) const { return true; }
  bool operator!=(const tOAL_PCMAllocator&) const { return false; }
};

/// A whole-file decode: 16-bit signed little-endian PCM, channels interleaved.
struct tOAL_DecodedOgg {
  int mlChannels = 0;
  int mlFrequency = 0;     ///< Hz
  int mlFormat = 0;        ///< OpenAL buffer format
  int mlSamples = 0;       ///< sample frames announced by the file
  double mfTotalTime = 0;  ///< seconds
  std::vector<char, tOAL_PCMAllocator> mvPCM;
};

class cOAL_OggSample : public cOAL_Sample {
 public:
  /// Decodes the file and uploads it; false when it cannot be opened, decoded or uploaded.
  bool CreateFromFile(const std::wstring& asFilename) override;
  /// The same for an image in memory; the bytes are only read during the call.
  bool CreateFromBuffer(const void* apBuffer, unsigned long alSize) override;
  /// Whole-file decode of an opened decoder and upload; always clears the decoder.
  bool LoadOgg(OggVorbis_File* apOggFile);
  /// Uploads a decode of the file asFilename made earlier (DecodeFile); false when the upload fails.
  bool CreateFromDecoded(const std::wstring& asFilename, const tOAL_DecodedOgg& aDecoded);

  /// Whole-file decode of an opened decoder; always clears it. Never writes past the length the
  /// file announces, and fails on any decoder error or on more audio than one buffer can take.
  static bool Decode(OggVorbis_File* apOggFile, tOAL_DecodedOgg& aOut);
  /// Opens and decodes a file, or an image in memory.
  static bool DecodeFile(const std::wstring& asFilename, tOAL_DecodedOgg& aOut);
  static bool DecodeBuffer(const void* apBuffer, size_t alSize, tOAL_DecodedOgg& aOut);

 private:
  /// Takes the channels, format, frequency, length and time of a decode.
  void SetFormat(const tOAL_DecodedOgg& aFormat);
  /// Takes the format and uploads the PCM of a decode.
  bool FeedDecoded(const tOAL_DecodedOgg& aDecoded);
};
