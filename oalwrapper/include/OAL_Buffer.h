#pragma once
// One OpenAL buffer of a sample or stream, with the time span of its content within the data.

#include <functional>

#include "OAL_LowLevelObject.h"

class iOAL_AudioData;

class cOAL_Buffer : public iOAL_LowLevelObject {
 public:
  explicit cOAL_Buffer(iOAL_AudioData* apParent);
  ~cOAL_Buffer() override;

  /// Uploads alDataSize bytes in the parent's format and frequency. afStartTime (seconds within the
  /// data) is kept even on failure. On success the parent counts one more filled buffer.
  bool Feed(const void* apPCMData, int alDataSize, double afStartTime = 0);
  /// The same for alDataSize bytes that aFill writes straight into the buffer's own storage
  /// (where the library can map it; else into memory of ours, uploaded after): aFill gets room for
  /// alDataSize bytes and returns how many it wrote, 0 or less on failure. Fewer bytes than
  /// alDataSize are stored as that many. False when aFill or the upload failed.
  bool FeedInPlace(int alDataSize, const std::function<int(char*)>& aFill, double afStartTime = 0);

  bool CreateLowLevelID() override;
  bool DestroyLowLevelID() override;
  void SaveObjectState() override {}
  void RestoreObjectState() override {}
  bool IsValidObject() override;

  double GetStartTime() const { return mfStartTime; }
  /// Seconds of audio in the buffer.
  double GetBufferTime() const { return mfBufferTime; }

 private:
  /// Counts the upload of alDataSize bytes and sets the buffer's time from it.
  bool Filled(int alDataSize);

  iOAL_AudioData* mpParent;
  double mfStartTime = 0;
  double mfBufferTime = 0;
};
