#pragma once
// One OpenAL buffer of a sample or stream, with the time span of its content within the data.

#include "OAL_LowLevelObject.h"

class iOAL_AudioData;

class cOAL_Buffer : public iOAL_LowLevelObject {
 public:
  explicit cOAL_Buffer(iOAL_AudioData* apParent);
  ~cOAL_Buffer() override;

  /// Uploads alDataSize bytes in the parent's format and frequency. afStartTime (seconds within the
  /// data) is kept even on failure. On success the parent counts one more filled buffer.
  bool Feed(const void* apPCMData, int alDataSize, double afStartTime = 0);

  bool CreateLowLevelID() override;
  bool DestroyLowLevelID() override;
  void SaveObjectState() override {}
  void RestoreObjectState() override {}
  bool IsValidObject() override;

  double GetStartTime() const { return mfStartTime; }
  /// Seconds of audio in the buffer.
  double GetBufferTime() const { return mfBufferTime; }

 private:
  iOAL_AudioData* mpParent;
  double mfStartTime = 0;
  double mfBufferTime = 0;
};
