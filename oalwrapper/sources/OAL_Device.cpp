// Device start-up and shutdown, loading, listener and play operations.
#include "OAL_Device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <SDL2/SDL_thread.h>
#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "OAL_CustomStream.h"
#include "OAL_EFXManager.h"
#include "OAL_Helper.h"
#include "OAL_LoggerObject.h"
#include "OAL_OggSample.h"
#include "OAL_OggStream.h"
#include "OAL_Source.h"
#include "OAL_SourceManager.h"
#include "OAL_WAVSample.h"

// Opens an OpenAL device with its context, owns the samples and streams loaded through it, and
// puts them on sources to play. Init picks a real, silent or stepped output, then makes the
// context, the optional effects manager and the source manager in that order; Close takes them
// down. The silent and stepped outputs share one loopback device: a thread mixes the first against
// the clock, while the second advances only when RenderFrames is called. Loaded sounds stay in two
// lists until they are unloaded or Close deletes them. Play calls find a source, bind the data
// under its lock and return a handle, or -1.
cOAL_Device* gpDevice = nullptr;

namespace {

// The order matters: Init asks the device about entries 0 to 3 and the AL library about the rest,
// and it tests entry 1 before starting EFX. The extra last entry is the answer for an index out of
// range.
const char* const sExtensionNames[cOAL_Device::kNumExtensions + 1] = {"ALC_EXT_CAPTURE",
                                                                      "ALC_EXT_EFX",
                                                                      "ALC_ENUMERATION_EXT",
                                                                      "ALC_ENUMERATE_ALL_EXT",
                                                                      "AL_EXT_OFFSET",
                                                                      "AL_EXT_LINEAR_DISTANCE",
                                                                      "AL_EXT_EXPONENT_DISTANCE",
                                                                      "EAX",
                                                                      "EAX2.0",
                                                                      "EAX3.0",
                                                                      "EAX4.0",
                                                                      "EAX5.0",
                                                                      "EAX-RAM",
                                                                      "No extension"};

// PlayStream takes no priority from its caller, so it asks for a free source with this one.
constexpr int kStreamPriority = 256;
constexpr int kDefaultMaxSources = 4096;

// Used for message texts only; files are opened by their wide names.
std::string Narrow(const std::wstring& asName) { return WString2String(asName); }

}  // namespace

#define LOG(verbose, type, ...) iOAL_LoggerObject::LogMsg("", verbose, type, __VA_ARGS__)

// A false return undoes nothing: a device, context or manager made so far stays in its member,
// where Close finds it. Close tests each one for null, so it can follow a start that stopped at
// any step.
bool cOAL_Device::Init(cOAL_Init_Params& acParams) {
  const char* label = "cOAL_Device::Init";
  ClearALCErrors();
  ClearALErrors();
  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Command, "Initializing device: %s...\n",
      acParams.msDeviceName.empty() ? "\"preferred\"" : acParams.msDeviceName.c_str());

  LOG(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Configuring streaming options:\n");
  // A size below 4096 leaves the current one in force. Both streaming settings are static members
  // of cOAL_Stream, so they aren't tied to this device object.
  if (acParams.mlStreamingBufferSize >= 4096) cOAL_Stream::mlBufferSize = acParams.mlStreamingBufferSize;
  LOG(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "\tSetting buffer size to %d bytes\n", cOAL_Stream::mlBufferSize);
  // A count of 0 or less keeps the current one: a ring needs at least one buffer.
  if (acParams.mlStreamingBufferCount > 0) cOAL_Stream::mlBufferCount = acParams.mlStreamingBufferCount;
  LOG(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "\tSetting queue length to %d buffers\n", cOAL_Stream::mlBufferCount);

  // Stepped wins when both flags are set. Both kinds open the same loopback device, and from here
  // on only mbSteppedOutput tells them apart.
  if (acParams.mbSteppedOutput) {
    LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Attempting to open a stepped output...\n");
    if (!OpenLoopback()) {
      LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Error, "Error opening a stepped output\n");
      return false;
    }
    mbSteppedOutput = true;
  } else if (acParams.mbSilentOutput) {
    LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Attempting to open a silent output...\n");
    if (!OpenLoopback()) {
      LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Error, "Error opening a silent output\n");
      return false;
    }
  } else {
    LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Attempting to open device...\n");
    // An empty name becomes a null pointer, which asks OpenAL for its default device.
    mpDevice = OAL_ALLocked(
        [&] { return alcOpenDevice(acParams.msDeviceName.empty() ? nullptr : acParams.msDeviceName.c_str()); });
    if (!mpDevice) {
      LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Error, "Error opening device\n");
      return false;
    }
  }
  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Success.\n");

  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Checking present ALC extensions\n");
  // These four are properties of the device, so they can be asked before there is a context.
  for (int i = 0; i < 4; ++i) {
    OAL_ALCCall("(alcIsExtensionPresent(mpDevice,sExtensionNames[i].c_str()) == ALC_TRUE)", label,
                [&] { mvbExtensionPresent[i] = alcIsExtensionPresent(mpDevice, sExtensionNames[i]) == ALC_TRUE; });
    if (mvbExtensionPresent[i]) LOG(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "\t%s\n", sExtensionNames[i]);
  }

  // A loopback device is told the format it mixes to; the others choose their own.
  std::vector<ALCint> attributes = {ALC_FREQUENCY, acParams.mlOutputFreq, ALC_MAX_AUXILIARY_SENDS,
                                    acParams.mlNumSendsHint};
  if (mbSteppedOutput) {
    // Floats, converted here: no dither noise and no limiter, so a mix is the same plain sum on
    // every run and silence is exactly zero.
    attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
  } else if (mpRenderSamples) {
    // Only OpenLoopback sets mpRenderSamples, so this is the silent output. The format must match
    // the buffer in SilentMixerThread, which holds two 16-bit values for each frame.
    attributes.insert(attributes.end(),
                      {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT});
  }
  // OpenAL reads key and value pairs until a zero key, so this has to stay the last entry.
  attributes.push_back(0);
  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Creating context\n");
  OAL_ALCCall("alcCreateContext ( mpDevice, lAttrList )", label,
              [&] { mpContext = alcCreateContext(mpDevice, attributes.data()); });
  const bool contextFailed =
      OAL_ALCCall("alcMakeContextCurrent ( mpContext )", label, [&] { alcMakeContextCurrent(mpContext); });
  // A context that was never made leaves nothing current, so no error can be read back: test it too.
  if (contextFailed || !mpContext) {
    LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Error, "Error creating context\n");
    return false;
  }
  // The thread renders from the device, so it starts only once the context is known to exist. A
  // stepped output gets no thread, or time would pass in it between calls to RenderFrames.
  if (mpRenderSamples && !mbSteppedOutput) StartSilentMixer(acParams.mlOutputFreq);

  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Checking present AL extensions\n");
  // AL extensions, unlike the ALC ones above, can only be queried with a context current, hence
  // the second loop here.
  for (int i = 4; i < kNumExtensions; ++i) {
    OAL_ALCall("(alIsExtensionPresent(sExtensionNames[i].c_str()) == AL_TRUE)", label,
               [&] { mvbExtensionPresent[i] = alIsExtensionPresent(sExtensionNames[i]) == AL_TRUE; });
    if (mvbExtensionPresent[i]) LOG(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "\t%s\n", sExtensionNames[i]);
  }

  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Retrieving Output Devices\n");
  for (const std::string& name : GetOutputDevices()) LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "\t%s\n", name.c_str());

  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Retrieving info\n");
  const ALCchar* deviceName = nullptr;
  OAL_ALCCall("alcGetString(mpDevice, ALC_DEVICE_SPECIFIER)", label,
              [&] { deviceName = alcGetString(mpDevice, ALC_DEVICE_SPECIFIER); });
  // OpenAL may return null on an error, and a std::string can't be built from null; the vendor and
  // renderer names below are guarded the same way.
  msDeviceName = deviceName ? deviceName : "";
  const ALchar* vendor = nullptr;
  OAL_ALCCall("alGetString( AL_VENDOR )", label, [&] { vendor = alGetString(AL_VENDOR); });
  msVendorName = vendor ? vendor : "";
  const ALchar* renderer = nullptr;
  OAL_ALCCall("alGetString ( AL_RENDERER )", label, [&] { renderer = alGetString(AL_RENDERER); });
  msRendererName = renderer ? renderer : "";
  OAL_ALCCall("alcGetIntegerv ( mpDevice, ALC_MAJOR_VERSION, sizeof(ALCint), &mlMajorVersion )", label,
              [&] { alcGetIntegerv(mpDevice, ALC_MAJOR_VERSION, sizeof(ALCint), &mlMajorVersion); });
  OAL_ALCCall("alcGetIntegerv ( mpDevice, ALC_MINOR_VERSION, sizeof(ALCint), &mlMinorVersion )", label,
              [&] { alcGetIntegerv(mpDevice, ALC_MINOR_VERSION, sizeof(ALCint), &mlMinorVersion); });
  OAL_ALCCall("alcGetIntegerv ( mpDevice, ALC_MAX_AUXILIARY_SENDS, sizeof(ALCint), &mlEFXSends)", label,
              [&] { alcGetIntegerv(mpDevice, ALC_MAX_AUXILIARY_SENDS, sizeof(ALCint), &mlEFXSends); });

  LOG(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "Device name: %s\n", msDeviceName.c_str());
  LOG(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "OpenAL version: %d.%d\n", mlMajorVersion, mlMinorVersion);

  // The minor number counts only when the major ones are equal. With 1.1 required, 1.0 is refused,
  // while 2.0 passes although its minor number is lower.
  if (mlMajorVersion < acParams.mlMinMajorVersion ||
      (mlMajorVersion == acParams.mlMinMajorVersion && mlMinorVersion < acParams.mlMinMinorVersion)) {
    LOG(eOAL_LogVerbose_None, eOAL_LogMsg_Error, "Version required: %d.%d\n", acParams.mlMinMajorVersion,
        acParams.mlMinMinorVersion);
    return false;
  }

  // This writes into the caller's parameters: after Init a hint of -1 reads as 4096.
  if (acParams.mlNumSourcesHint == -1) acParams.mlNumSourcesHint = kDefaultMaxSources;
  // The stepped output advances only as the caller asks: no thread of ours may touch it meanwhile.
  const bool useThread = acParams.mbUseThread && !mbSteppedOutput;

  // EFX is optional. If its manager fails to start, it is destroyed and the pointer cleared, and
  // Init carries on with mbEFXActive false instead of failing.
  if (acParams.mbUseEFX && mvbExtensionPresent[1]) {
    LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Starting EFX on request\n");
    mpEFXManager = new cOAL_EFXManager();
    mbEFXActive = mpEFXManager->Initialize(acParams.mlNumSlotsHint, mlEFXSends, useThread, acParams.mlSlotUpdateFreq);
    if (!mbEFXActive) {
      mpEFXManager->Destroy();
      delete mpEFXManager;
      mpEFXManager = nullptr;
    }
  }

  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Creating Source Manager\n");
  mpSourceManager = new cOAL_SourceManager();
  // mlEFXSends is the number of sends read back from the device, which may differ from the hint
  // given when the context was made.
  if (!mpSourceManager->Initialize(acParams.mbVoiceManagement, acParams.mlNumSourcesHint, useThread,
                                   acParams.mlUpdateFreq, mlEFXSends)) {
    LOG(eOAL_LogVerbose_None, eOAL_LogMsg_Error, "Error creating Source Manager\n");
    return false;
  }
  return true;
}

// The order is the point here. Deleting a stream stops its source, so the sounds go while the
// source manager still exists, and the managers go while there is still a context for their OpenAL
// calls. Context and device come last.
void cOAL_Device::Close() {
  const char* label = "\"cOAL_Device::Close()\"";
  ClearALCErrors();
  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Command, "Closing device...\n");

  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Cleaning up Samples...\n");
  for (cOAL_Sample* sample : mlstSamples) delete sample;
  mlstSamples.clear();
  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Cleaning up Streams...\n");
  for (cOAL_Stream* stream : mlstStreams) delete stream;
  mlstStreams.clear();

  if (mpSourceManager) {
    LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Cleaning up Source Manager...\n");
    mpSourceManager->Destroy();
    delete mpSourceManager;
    mpSourceManager = nullptr;
  }
  if (mpEFXManager) {
    LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Cleaning up EFX Manager...\n");
    mpEFXManager->Destroy();
    delete mpEFXManager;
    mpEFXManager = nullptr;
  }
  mbEFXActive = false;

  // The thread must have ended before the context and device go, because it renders from mpDevice
  // without checking that it is still there.
  StopSilentMixer();
  LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Cleaning up Context and closing Low Level Device...\n");
  // OpenAL doesn't allow a context to be destroyed while it is current, so it is released first.
  OAL_ALCCall("alcMakeContextCurrent ( NULL )", label, [&] { alcMakeContextCurrent(nullptr); });
  if (mpContext) {
    OAL_ALLocked([&] { alcDestroyContext(mpContext); });
    mpContext = nullptr;
  }
  // With no context current the ALC checks cannot see an error; the device's own answer tells.
  bool closed = true;
  if (mpDevice) {
    closed = OAL_ALLocked([&] { return alcCloseDevice(mpDevice) == ALC_TRUE; });
    mpDevice = nullptr;
  }
  // A non-null mpRenderSamples is how Init recognises a loopback device, so leaving it set would
  // make a later real device look like one.
  mpRenderSamples = nullptr;
  mbSteppedOutput = false;
  if (closed) LOG(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "Done\n");
}

// The extension and both functions are checked before anything is opened, so a library without
// loopback support leaves mpDevice and mpRenderSamples as they were.
bool cOAL_Device::OpenLoopback() {
  const bool loopback = OAL_ALLocked([] { return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE; });
  if (!loopback) return false;
  const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      OAL_ALLocked([] { return alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"); }));
  const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
      OAL_ALLocked([] { return alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"); }));
  if (!open || !render) return false;
  mpDevice = OAL_ALLocked([&] { return open(nullptr); });
  if (!mpDevice) return false;
  mpRenderSamples = render;
  return true;
}

// The frequency and the cleared stop flag are stored before the thread is created, because it
// reads both as soon as it runs.
void cOAL_Device::StartSilentMixer(int alFrequency) {
  mlSilentFrequency = alFrequency;
  mbStopSilentMixer = false;
  mpSilentMixer = OAL_StartThread(SilentMixerThread, "OAL Silent Output", this);
}

// Does nothing when no mixer was started, as with a real or stepped output. Otherwise it raises
// the flag and waits; the thread looks at the flag once per round, so the wait can last a pause
// plus the mixing then due.
void cOAL_Device::StopSilentMixer() {
  if (!mpSilentMixer) return;
  mbStopSilentMixer = true;
  SDL_WaitThread(mpSilentMixer, nullptr);
  mpSilentMixer = nullptr;
}

// A loopback device moves on only when someone renders from it, so this thread pulls frames at the
// pace of the clock and drops them; without it, sounds on the silent output would never advance or
// end. The frames due are the time since the start times the frequency, less those already
// counted. At 48000 Hz, 10 ms after the start, that is 480 frames, done in one call.
int cOAL_Device::SilentMixerThread(void* apDevice) {
  cOAL_Device* device = static_cast<cOAL_Device*>(apDevice);
  constexpr int kChunkFrames = 1024;
  constexpr int kPauseMs = 10;
  std::vector<ALshort> dropped(2 * kChunkFrames);
  const long long frequency = device->mlSilentFrequency;
  // After a stall (a debugger, a stopped process) at most a quarter of a second is caught up:
  // the mix keeps pace with the clock from there instead of racing through what was missed.
  const long long maxBehind = frequency / 4;
  const auto start = std::chrono::steady_clock::now();
  long long mixed = 0;
  while (!device->mbStopSilentMixer.load()) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long long due = static_cast<long long>(elapsed * static_cast<double>(frequency)) - mixed;
    if (due > maxBehind) {
      // The skipped frames are counted as mixed, or they would be due again next round. At 48000
      // Hz a stall of one second makes 48000 frames due: 36000 are written off here and 12000 are
      // rendered.
      mixed += due - maxBehind;
      due = maxBehind;
    }
    while (due > 0) {
      // The buffer holds 1024 frames, so 2500 due frames are rendered as 1024, 1024 and 452.
      const int frames = static_cast<int>(std::min<long long>(due, kChunkFrames));
      device->mpRenderSamples(device->mpDevice, dropped.data(), frames);
      due -= frames;
      mixed += frames;
    }
    SDL_Delay(kPauseMs);
  }
  return 0;
}

// Advances the stepped output by exactly alFrames and writes interleaved stereo, so apBuffer needs
// room for twice that many shorts. Returns false, with nothing rendered, on any other output,
// without a context, or for a null buffer or a count below 1. A mixed value of 0.5 becomes 16384,
// and 1.0 would be 32768, so it is clipped to 32767.
bool cOAL_Device::RenderFrames(short* apBuffer, int alFrames) {
  if (!mbSteppedOutput || !mpRenderSamples || !mpContext || !apBuffer || alFrames < 1) return false;
  constexpr int kChunkFrames = 1024;
  float mix[2 * kChunkFrames];
  short* out = apBuffer;
  for (int left = alFrames; left > 0;) {
    const int frames = std::min(kChunkFrames, left);
    // The renderer writes the format the context was made with. The stepped output asked for float
    // stereo in Init, so this buffer and those attributes have to change together.
    mpRenderSamples(mpDevice, mix, frames);
    // Rounded to the nearest step and clipped, as OpenAL's own conversion does.
    for (int i = 0; i < 2 * frames; ++i) {
      *out++ = static_cast<short>(std::lrint(std::max(-32768.0f, std::min(32767.0f, mix[i] * 32768.0f))));
    }
    left -= frames;
  }
  return true;
}

// Processing is resumed only after the context has been made current again. Failing that, or with
// no context at all, the result is false.
bool cOAL_Device::RegainContext() {
  if (!mpContext) return false;
  bool current = false;
  OAL_ALCCall("(alcMakeContextCurrent(mpContext) == AL_TRUE)", "\"cOAL_Device::RegainContext\"",
              [&] { current = alcMakeContextCurrent(mpContext) == AL_TRUE; });
  if (!current) return false;
  OAL_ALCCall("alcProcessContext(mpContext)", "\"cOAL_Device::RegainContext\"", [&] { alcProcessContext(mpContext); });
  return true;
}

// Returns an empty list when the library can't enumerate devices. The queries use a null device,
// so they don't depend on the one opened here.
std::list<std::string> cOAL_Device::GetOutputDevices() {
  const char* label = "cOAL_Device::GetOutputDevices";
  std::list<std::string> devices;
  bool enumeration = false, enumerateAll = false;
  OAL_ALCCall("alcIsExtensionPresent(NULL, (const ALCchar*)\"ALC_ENUMERATION_EXT\") == AL_TRUE", label,
              [&] { enumeration = alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == AL_TRUE; });
  OAL_ALCCall("alcIsExtensionPresent(NULL, (const ALCchar*)\"ALC_ENUMERATE_ALL_EXT\") == AL_TRUE", label,
              [&] { enumerateAll = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == AL_TRUE; });
  if (!enumeration) return devices;
  // The fuller list is preferred where the library offers it; the plain specifier is the fallback.
  const ALCchar* list = OAL_ALLocked(
      [&] { return alcGetString(nullptr, enumerateAll ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER); });
  // OpenAL returns the names one after another, each ended by a zero byte, with an empty name
  // closing the list. For "A", "B" and the closing zero, the step of length plus one goes from A
  // to B and then to the empty name, which ends the loop.
  while (list && *list) {
    devices.emplace_back(list);
    list += std::strlen(list) + 1;
  }
  return devices;
}

std::string cOAL_Device::GetDefaultDeviceName() {
  const ALCchar* name = OAL_ALLocked([] { return alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER); });
  return name ? name : "";
}

// Any index out of range, negative ones included, is mapped to the last table entry, so the lookup
// stays inside the table.
std::string cOAL_Device::GetExtensionName(int alIndex) {
  if (alIndex < 0 || alIndex >= kNumExtensions) alIndex = kNumExtensions;
  return sExtensionNames[alIndex];
}

// The range is tested first, so a bad index gives false and the array isn't read.
bool cOAL_Device::IsExtensionPresent(int alIndex) const {
  return alIndex >= 0 && alIndex < kNumExtensions && mvbExtensionPresent[alIndex];
}

// Goes by the name alone and never opens the file. An unknown ending gives Invalid, which both
// LoadSample and LoadStream refuse.
eOAL_SampleFormat cOAL_Device::DetectFormatByFileName(const std::wstring& asFilename) {
  const std::wstring ext = GetExtensionW(asFilename);
  if (ext == L"ogg" || ext == L"oga") return eOAL_SampleFormat_Ogg;
  if (ext == L"wav") return eOAL_SampleFormat_Wav;
  return eOAL_SampleFormat_Invalid;
}

cOAL_Sample* cOAL_Device::LoadSample(const std::string& asFilename, eOAL_SampleFormat aFormat) {
  std::wstring wide;
  // A name that doesn't convert is refused here, before a damaged version of it could be looked up
  // on disk.
  if (!String2WStringOk(asFilename, wide)) {
    OAL_RefuseLoad("sample '" + asFilename + "'", "its name can't be converted through the locale");
    return nullptr;
  }
  return LoadSample(wide, aFormat);
}

// The name is examined only when the caller asks for detection; an explicit format is taken at its
// word, whatever the ending.
cOAL_Sample* cOAL_Device::LoadSample(const std::wstring& asFilename, eOAL_SampleFormat aFormat) {
  if (aFormat == eOAL_SampleFormat_Detect) aFormat = DetectFormatByFileName(asFilename);
  cOAL_Sample* sample = nullptr;
  if (aFormat == eOAL_SampleFormat_Wav) {
    sample = new cOAL_WAVSample();
  } else if (aFormat == eOAL_SampleFormat_Ogg) {
    sample = new cOAL_OggSample();
  } else {
    OAL_RefuseLoad("sample '" + Narrow(asFilename) + "'", "its name ends in neither .wav nor .ogg");
    return nullptr;
  }
  // The object is passed on whether or not loading worked: KeepSample either lists it or deletes
  // it, so there is no clean-up on this path.
  return KeepSample(sample, sample->CreateFromFile(asFilename), "'" + Narrow(asFilename) + "'");
}

// For Ogg data that has been decoded beforehand, so the sample is made from aDecoded and always as
// an Ogg one.
cOAL_Sample* cOAL_Device::LoadDecodedSample(const std::wstring& asFilename, const tOAL_DecodedOgg& aDecoded) {
  cOAL_OggSample* sample = new cOAL_OggSample();
  return KeepSample(sample, sample->CreateFromDecoded(asFilename, aDecoded), "'" + Narrow(asFilename) + "'");
}

cOAL_Sample* cOAL_Device::LoadSampleFromBuffer(const void* apBuffer, unsigned long alSize, eOAL_SampleFormat aFormat) {
  const unsigned char* bytes = static_cast<const unsigned char*>(apBuffer);
  cOAL_Sample* sample = nullptr;
  if (aFormat == eOAL_SampleFormat_Wav) {
    sample = new cOAL_WAVSample();
  } else if (aFormat == eOAL_SampleFormat_Ogg) {
    sample = new cOAL_OggSample();
  } else if (aFormat == eOAL_SampleFormat_Detect && bytes) {
    // A first Ogg page has a 27-byte header and, with a single short packet, one length byte, so
    // the Vorbis packet starts at byte 28. Its 7-byte mark ends at 35, the least size that can be
    // tested. A WAV file needs 12 bytes: RIFF, a 4-byte size, then WAVE.
    if (alSize >= 35 && std::memcmp(bytes, "OggS", 4) == 0 && std::memcmp(bytes + 28, "\x01vorbis", 7) == 0) {
      sample = new cOAL_OggSample();
    } else if (alSize >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
      sample = new cOAL_WAVSample();
    }
  }
  // With no format recognised the sample is still null, and the && then skips the load and reports
  // failure.
  return KeepSample(sample, sample && sample->CreateFromBuffer(apBuffer, alSize),
                    "from a buffer of " + std::to_string(alSize) + " bytes");
}

// Takes ownership of the new sample in both cases. A failed one, which may be null, is deleted and
// logged; a good one joins the list that UnloadSample and Close delete from.
cOAL_Sample* cOAL_Device::KeepSample(cOAL_Sample* apSample, bool abMade, const std::string& asWhat) {
  if (!abMade) {
    delete apSample;
    LOG(eOAL_LogVerbose_None, eOAL_LogMsg_Error, "Couldn't load sample %s\n", asWhat.c_str());
    return nullptr;
  }
  mlstSamples.push_back(apSample);
  return apSample;
}

cOAL_Stream* cOAL_Device::LoadStream(const std::string& asFilename, eOAL_SampleFormat aFormat) {
  std::wstring wide;
  if (!String2WStringOk(asFilename, wide)) {
    OAL_RefuseLoad("stream '" + asFilename + "'", "its name can't be converted through the locale");
    return nullptr;
  }
  return LoadStream(wide, aFormat);
}

cOAL_Stream* cOAL_Device::LoadStream(const std::wstring& asFilename, eOAL_SampleFormat aFormat) {
  if (aFormat == eOAL_SampleFormat_Detect) aFormat = DetectFormatByFileName(asFilename);
  // This also turns away WAV files, whether the format was detected or given, since Ogg is the
  // only file format with a stream class here.
  if (aFormat != eOAL_SampleFormat_Ogg) {
    OAL_RefuseLoad("stream '" + Narrow(asFilename) + "'", "only Ogg Vorbis files can be streamed");
    return nullptr;
  }
  cOAL_OggStream* stream = new cOAL_OggStream();
  if (!stream->CreateFromFile(asFilename)) {
    delete stream;
    OAL_RefuseLoad("stream '" + Narrow(asFilename) + "'", "it can't be opened or is not Ogg Vorbis");
    return nullptr;
  }
  // Listed only after it has opened, so Close doesn't meet a stream that was already deleted
  // above.
  mlstStreams.push_back(stream);
  return stream;
}

// The constructor runs the caller's InitCallback and reports no failure, so the stream is always
// kept. The device owns it: unloading it or closing the device runs DestroyCallback, so whatever
// apUserData points to must last until then.
cOAL_CustomStream* cOAL_Device::LoadCustomStream(const tStreamCallbacks& aCallbacks, const tStreamInfo& aInfo,
                                                 void* apUserData) {
  cOAL_CustomStream* stream = new cOAL_CustomStream(aCallbacks, aInfo, apUserData);
  mlstStreams.push_back(stream);
  return stream;
}

// Null is ignored. Any other pointer is deleted whether or not it was in the list, so it must come
// from one of the load calls and be passed only once.
void cOAL_Device::UnloadSample(cOAL_Sample* apSample) {
  if (!apSample) return;
  mlstSamples.remove(apSample);
  delete apSample;
}

// The same rule of ownership as for samples holds here, custom streams included.
void cOAL_Device::UnloadStream(cOAL_Stream* apStream) {
  if (!apStream) return;
  mlstStreams.remove(apStream);
  delete apStream;  // stops its source under the source's lock
}

void cOAL_Device::SetListenerGain(float afGain) {
  // The negated test also catches NaN, for which every comparison is false: NaN and -0.5 become 0,
  // while 1.5 becomes 1 on the next line.
  if (!(afGain >= 0)) afGain = 0;
  if (afGain > 1) afGain = 1;
  OAL_ALCall("alListenerf ( AL_GAIN, afGain )", "\"cOAL_Device::SetListenerGain()\"",
             [&] { alListenerf(AL_GAIN, afGain); });
}

// Reads three floats; a null pointer leaves the listener where it was.
void cOAL_Device::SetListenerPosition(const float* apPos) {
  if (!apPos) return;
  OAL_ALCall("alListenerfv ( AL_POSITION, apPos )", "\"cOAL_Device::SetListenerPosition()\"",
             [&] { alListenerfv(AL_POSITION, apPos); });
}

void cOAL_Device::SetListenerVelocity(const float* apVel) {
  if (!apVel) return;
  OAL_ALCall("alListenerfv (AL_VELOCITY,apVel)", "\"cOAL_Device::SetListenerVelocity()\"",
             [&] { alListenerfv(AL_VELOCITY, apVel); });
}

void cOAL_Device::SetListenerOrientation(const float* apForward, const float* apUp) {
  if (!apForward || !apUp) return;
  // OpenAL takes both directions in one call as six floats, the forward vector first and the up
  // vector after it.
  const float orientation[6] = {apForward[0], apForward[1], apForward[2], apUp[0], apUp[1], apUp[2]};
  OAL_ALCall("alListenerfv ( AL_ORIENTATION, fOrientation )", "\"cOAL_Device::SetListenerOrientation()\"",
             [&] { alListenerfv(AL_ORIENTATION, orientation); });
}

void cOAL_Device::SetDistanceModel(eOAL_DistanceModel aModel) {
  ALenum model = AL_NONE;
  switch (aModel) {
    case eOAL_DistanceModel_Inverse:
      model = AL_INVERSE_DISTANCE;
      break;
    case eOAL_DistanceModel_Inverse_Clamped:
      model = AL_INVERSE_DISTANCE_CLAMPED;
      break;
    case eOAL_DistanceModel_Linear:
      model = AL_LINEAR_DISTANCE;
      break;
    case eOAL_DistanceModel_Linear_Clamped:
      model = AL_LINEAR_DISTANCE_CLAMPED;
      break;
    case eOAL_DistanceModel_Exponent:
      model = AL_EXPONENT_DISTANCE;
      break;
    case eOAL_DistanceModel_Exponent_Clamped:
      model = AL_EXPONENT_DISTANCE_CLAMPED;
      break;
    default:
      // With AL_NONE OpenAL doesn't attenuate by distance at all, so an unknown value leaves
      // sounds at their full gain however far away they are.
      model = AL_NONE;
      break;
  }
  OAL_ALCall("alDistanceModel(distModel)", "\"OAL_SetDistanceModel\"", [&] { alDistanceModel(model); });
}

// A source of -3 lets the manager choose one by priority and channel count; other values name the
// source to use. Returns the handle from the binding, or -1 if there is no sample, manager or
// source, or the binding fails.
int cOAL_Device::PlaySample(int alSource, cOAL_Sample* apSample, int alPriority, float afVolume, bool abStartPaused) {
  if (!apSample || !mpSourceManager) return -1;
  cOAL_Source* source = alSource == -3 ? mpSourceManager->GetAvailableSource(static_cast<unsigned int>(alPriority),
                                                                             apSample->GetChannels())
                                       : mpSourceManager->GetSource(alSource, true);
  if (!source) return -1;
  // Held from the binding to Play, so that no other code taking this lock meets the source with
  // the new sound but the old gain, priority or paused state.
  source->Lock();
  const int handle = source->BindData(apSample);
  // A failed binding leaves the source reset; starting it would mark it playing for its next sound.
  if (handle != -1) {
    source->SetPriority(static_cast<unsigned int>(alPriority));
    source->SetGain(afVolume);
    // Set before Play, so that a sound meant to start paused already has that state when it is
    // started.
    source->Pause(abStartPaused);
    source->Play();
  }
  source->Unlock();
  return handle;
}

// Works as PlaySample does, but asks for a source with the fixed stream priority and, once the
// stream is bound, registers the source with the manager.
int cOAL_Device::PlayStream(int alSource, cOAL_Stream* apStream, float afVolume, bool abStartPaused) {
  if (!apStream || !mpSourceManager) return -1;
  cOAL_Source* source = alSource == -3 ? mpSourceManager->GetAvailableSource(kStreamPriority, apStream->GetChannels())
                                       : mpSourceManager->GetSource(alSource, true);
  if (!source) return -1;
  source->Lock();
  const int handle = source->BindData(apStream);
  if (handle != -1) {
    source->SetGain(afVolume);
    source->Pause(abStartPaused);
    source->Play();
  }
  source->Unlock();
  // A source whose binding failed has no stream to feed, so it must not reach the list of active
  // streams.
  if (handle == -1) return -1;
  mpSourceManager->AddActiveStream(source);
  return handle;
}

// Gives null before Init has made the source manager and again after Close.
cOAL_Source* cOAL_Device::GetSource(int alSourceHandle) {
  return mpSourceManager ? mpSourceManager->GetSource(alSourceHandle, false) : nullptr;
}
