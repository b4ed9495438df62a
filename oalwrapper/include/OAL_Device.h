#pragma once
// The audio library's one output device: opens the output and its context, records the OpenAL
// extensions, owns the source pool, the EFX manager and every loaded sample and stream, and sets
// the listener. The global gpDevice points to it while the library is up (OAL_Init to OAL_Close).

#include <AL/alc.h>

#include <atomic>
#include <list>
#include <string>

#include "OAL_Types.h"

struct SDL_Thread;
struct tOAL_DecodedOgg;

class cOAL_Device {
 public:
  /// Entries of the extension table; index 13 is the answer for any index out of range.
  static constexpr int kNumExtensions = 13;

  cOAL_Device() = default;
  ~cOAL_Device() = default;
  cOAL_Device(const cOAL_Device&) = delete;
  cOAL_Device& operator=(const cOAL_Device&) = delete;

  /// Opens the device (or the silent or stepped output) and context, checks the version, starts EFX on
  /// request and the source pool. False on failure; what was opened stays for Close.
  bool Init(cOAL_Init_Params& acParams);
  /// Deletes samples, then streams, then the pool and EFX manager, then the context and device.
  void Close();
  bool RegainContext();
  /// Mixes the next frames of the stepped output as stereo 16-bit; false without that output.
  bool RenderFrames(short* apBuffer, int alFrames);
  bool IsSteppedOutput() const { return mbSteppedOutput; }

  static std::list<std::string> GetOutputDevices();
  static std::string GetDefaultDeviceName();
  static std::string GetExtensionName(int alIndex);
  static eOAL_SampleFormat DetectFormatByFileName(const std::wstring& asFilename);

  /// Loads a sample whole; null (with a log line naming the file) when it cannot be loaded.
  cOAL_Sample* LoadSample(const std::string& asFilename, eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
  cOAL_Sample* LoadSample(const std::wstring& asFilename, eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
  /// An Ogg Vorbis sample of a decode of the file asFilename made earlier; null (with a log line
  /// naming the file) when it cannot be uploaded.
  cOAL_Sample* LoadDecodedSample(const std::wstring& asFilename, const tOAL_DecodedOgg& aDecoded);
  /// Loads a sample from bytes in memory, read only during the call.
  cOAL_Sample* LoadSampleFromBuffer(const void* apBuffer, unsigned long alSize,
                                    eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
  /// Opens an Ogg Vorbis stream; null for other formats or files that cannot be opened.
  cOAL_Stream* LoadStream(const std::string& asFilename, eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
  cOAL_Stream* LoadStream(const std::wstring& asFilename, eOAL_SampleFormat aFormat = eOAL_SampleFormat_Detect);
  cOAL_CustomStream* LoadCustomStream(const tStreamCallbacks& aCallbacks, const tStreamInfo& aInfo, void* apUserData);
  void UnloadSample(cOAL_Sample* apSample);
  void UnloadStream(cOAL_Stream* apStream);

  void SetListenerGain(float afGain);
  void SetListenerPosition(const float* apPos);
  void SetListenerVelocity(const float* apVel);
  void SetListenerOrientation(const float* apForward, const float* apUp);
  void SetDistanceModel(eOAL_DistanceModel aModel);

  /// Binds and starts a sample on source alSource (-3: any free source by priority); handle or -1.
  int PlaySample(int alSource, cOAL_Sample* apSample, int alPriority, float afVolume, bool abStartPaused);
  /// The same for a stream, at the stream priority; a started stream goes on the active-stream list.
  int PlayStream(int alSource, cOAL_Stream* apStream, float afVolume, bool abStartPaused);
  /// The source a handle names (with the stale-handle test), or null.
  cOAL_Source* GetSource(int alSourceHandle);

  const std::string& GetDeviceName() const { return msDeviceName; }
  const std::string& GetVendorName() const { return msVendorName; }
  const std::string& GetRendererName() const { return msRendererName; }
  int GetMajorVersion() const { return mlMajorVersion; }
  int GetMinorVersion() const { return mlMinorVersion; }
  bool IsExtensionPresent(int alIndex) const;
  cOAL_SourceManager* GetSourceManager() const { return mpSourceManager; }
  cOAL_EFXManager* GetEFXManager() const { return mpEFXManager; }
  bool IsEFXActive() const { return mbEFXActive; }
  /// EFX started and its manager exists.
  bool IsEFXUsable() const { return mbEFXActive && mpEFXManager != nullptr; }
  int GetEFXSends() const { return mlEFXSends; }
  const std::list<cOAL_Sample*>& GetSamples() const { return mlstSamples; }
  const std::list<cOAL_Stream*>& GetStreams() const { return mlstStreams; }

 private:
  /// Keeps a sample that was made and answers it; deletes one that was not (logging "Couldn't
  /// load sample " and asWhat) and answers null.
  cOAL_Sample* KeepSample(cOAL_Sample* apSample, bool abMade, const std::string& asWhat);
  typedef void (*tRenderSamples)(ALCdevice*, ALCvoid*, ALCsizei);

  /// The loopback device of the silent or stepped output, with its mixing entry point; false
  /// when OpenAL has none.
  bool OpenLoopback();
  void StartSilentMixer(int alFrequency);
  void StopSilentMixer();
  static int SilentMixerThread(void* apDevice);

  std::string msDeviceName;
  std::string msVendorName;
  std::string msRendererName;
  int mlMajorVersion = 0;
  int mlMinorVersion = 0;
  bool mvbExtensionPresent[kNumExtensions] = {};
  ALCdevice* mpDevice = nullptr;
  ALCcontext* mpContext = nullptr;
  cOAL_SourceManager* mpSourceManager = nullptr;
  cOAL_EFXManager* mpEFXManager = nullptr;
  bool mbEFXActive = false;
  int mlEFXSends = 0;
  std::list<cOAL_Sample*> mlstSamples;
  std::list<cOAL_Stream*> mlstStreams;
  // The silent output: a loopback device that nothing mixes unless asked, so a thread of ours
  // mixes it as fast as a sound card would consume it; sources then advance and finish.
  tRenderSamples mpRenderSamples = nullptr;
  int mlSilentFrequency = 0;
  SDL_Thread* mpSilentMixer = nullptr;
  std::atomic<bool> mbStopSilentMixer{false};
  // The stepped output: the same loopback device, mixed only by RenderFrames on the caller's thread.
  bool mbSteppedOutput = false;
};

/// The library's one device; null while the library is not started.
extern cOAL_Device* gpDevice;
