#pragma once
// Base of every playable sound: a sample decoded whole into one OpenAL buffer, or a stream decoded
// piece by piece into a small ring of buffers. The device owns every object of these classes.

#include <AL/al.h>

#include <atomic>
#include <string>
#include <vector>

#include "OAL_Types.h"

class iOAL_AudioData {
 public:
  /// Creates alBuffersToCreate OpenAL buffers owned by this data, then resets it.
  iOAL_AudioData(eOAL_AudioDataType aType, int alBuffersToCreate);
  virtual ~iOAL_AudioData();
  iOAL_AudioData(const iOAL_AudioData&) = delete;
  iOAL_AudioData& operator=(const iOAL_AudioData&) = delete;

  /// Clears length, loop, end and format fields and sets the status true; keeps type, buffers,
  /// format and file name.
  virtual void Reset();
  virtual bool CreateFromFile(const std::wstring& asFilename) = 0;
  virtual bool CreateFromBuffer(const void* apBuffer, unsigned long alSize) = 0;
  virtual void Destroy() = 0;
  /// Seconds already played out of a stream's ring; 0 for a sample.
  virtual double GetProcessedBuffersTime() = 0;
  /// The OpenAL names of the buffers, in order.
  virtual ALuint* GetOALBufferPointer() = 0;
  virtual void Update() = 0;
  virtual void AddBoundSource(cOAL_Source* apSource) = 0;
  virtual void RemoveBoundSource(cOAL_Source* apSource) = 0;
  virtual bool HasBufferUnderrun() = 0;
  virtual bool NeedsRebuffering() = 0;

  /// 2 for the 16-bit formats, else 1.
  int GetBytesPerSample() const;
  /// The buffer with that OpenAL name, or null.
  cOAL_Buffer* GetBufferByID(ALuint alId);

  eOAL_AudioDataType GetType() const { return mType; }
  /// A stream's count (and its end flag, IsEOF) changes on the updater thread while it plays:
  /// read it under the playing source's lock.
  int GetBuffersUsed() const { return mlBuffersUsed; }
  int GetBufferCount() const { return static_cast<int>(mvBuffers.size()); }
  int GetFormat() const { return mlFormat; }
  int GetFrequency() const { return mlFrequency; }
  int GetChannels() const { return mlChannels; }
  int GetSamples() const { return mlSamples; }
  double GetTotalTime() const { return mfTotalTime; }
  bool GetStatus() const { return mbStatus.load(); }
  bool IsEOF() const { return mbEOF; }
  bool GetLoop() const { return mbLoop.load(); }
  void SetLoop(bool abLoop) { mbLoop = abLoop; }
  const std::wstring& GetFilename() const { return msFilename; }

 protected:
  friend class cOAL_Buffer;
  /// One more filled buffer; the count never passes the number of buffers.
  void IncBuffersUsed();

  eOAL_AudioDataType mType;
  std::vector<cOAL_Buffer*> mvBuffers;
  int mlBuffersUsed = 0;
  int mlSamples = 0;
  std::atomic<bool> mbLoop{false};  // set on the main thread, read by the stream updater
  bool mbEOF = false;
  std::atomic<bool> mbStatus{true};
  double mfTotalTime = 0;
  int mlFrequency = 0;
  int mlChannels = 0;
  int mlFormat = 0;
  std::wstring msFilename;
};
