#pragma once
// An Ogg Vorbis file decoded piece by piece while it plays.

#include "OAL_Stream.h"
#include "OAL_Vorbis.h"

class cOAL_OggStream : public cOAL_Stream {
 public:
  cOAL_OggStream() = default;
  /// Stops the bound source, then releases the decoder and its file.
  ~cOAL_OggStream() override;

  /// Opens the decoder and reads the stream's format; nothing is decoded yet.
  bool CreateFromFile(const std::wstring& asFilename) override;
  /// Streams come only from files.
  bool CreateFromBuffer(const void*, unsigned long) override { return false; }
  /// Clears the decoder (closing the file) when one is open.
  void Destroy() override;

  /// A failed seek fails the stream; a file without samples is never sought.
  void Seek(float afWhere, bool abForceRebuffer = true) override;
  double GetTime() override;
  /// Fills the ring's scratch memory from the decoder and feeds the buffer. Holes are skipped; any
  /// other decoder error fails the stream (status false, logged) and nothing of the piece is fed.
  bool Stream(cOAL_Buffer* apDestBuffer) override;

 private:
  /// Marks the stream failed and logs what failed with the decoder's code.
  void Fail(const char* asWhat, long alCode);

  OggVorbis_File mOggFile{};
  int mlCurrentSection = 0;
  bool mbFileOpened = false;
  ogg_int64_t mlTotalFrames = 0;  // the whole length, of which mlSamples keeps the low 32 bits
};
