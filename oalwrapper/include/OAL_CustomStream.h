#pragma once
// A stream whose decoding is done by the caller's callbacks.

#include "OAL_Stream.h"

class cOAL_CustomStream : public cOAL_Stream {
 public:
  /// Copies both records; calls the init callback last.
  cOAL_CustomStream(const tStreamCallbacks& aCallbacks, const tStreamInfo& aInfo, void* apUserData);
  /// Stops the bound source, then calls the destroy callback.
  ~cOAL_CustomStream() override;

  bool CreateFromFile(const std::wstring&) override { return false; }
  bool CreateFromBuffer(const void*, unsigned long) override { return false; }
  void Destroy() override;

  void Seek(float afWhere, bool abForceRebuffer = true) override;
  double GetTime() override;
  /// The stream callback's answer. Without a callback, or when it answers false before the end of
  /// the data, the status turns false.
  bool Stream(cOAL_Buffer* apDestBuffer) override;

 private:
  tStreamCallbacks mCallbacks;
  tStreamInfo mInfo;
  void* mpUserData;
};
