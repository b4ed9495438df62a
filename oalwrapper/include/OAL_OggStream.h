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

  void Seek(float afWhere, bool abForceRebuffer = true) override;
  double GetTime() override;
  /// Fills the ring's scratch memory from the decoder and feeds the buffer. Holes are skipped; a
  /// run of decoder errors ends the piece instead of looping forever.
  bool Stream(cOAL_Buffer* apDestBuffer) override;

 private:
  OggVorbis_File mOggFile{};
  int mlCurrentSection = 0;
  bool mbFileOpened = false;
};
