// The OpenAL back end: device start-up with its fallback, the listener, loading and environments.
#include "impl/LowLevelSoundOpenAL.h"

#include <cstdlib>
#include <mutex>
#include <thread>

#include "OAL.h"
#include "OAL_Device.h"
#include "OAL_Effect_Reverb.h"
#include "OAL_Helper.h"
#include "OAL_OggSample.h"
#include "impl/OpenALSoundData.h"
#include "impl/OpenALSoundEnvironment.h"
#include "game/SetupVarContainer.h"
#include "math/Math.h"
#include "system/Log.h"
#include "system/String.h"

namespace kes {

namespace {

// How the device opened: the first try, the default device after it, the silent output, none.
enum eOpened { eOpened_First, eOpened_Fallback, eOpened_Silent, eOpened_None };

// The library's start with the back end's fallbacks. Logs nothing of its own, so that it can run
// on another thread; the caller logs what happened in the start-up's order.
eOpened OpenDevice(cOAL_Init_Params aParams, bool abLogSounds) {
  // The parameters arrive as a copy, so the changes made for the later tries stay in here. The
  // caller keeps the settings it asked for, and a device that came up through a fallback still
  // matches them in SameParams.
  OAL_SetupLogging(abLogSounds, eOAL_LogOutput_File, eOAL_LogVerbose_High, "KES_OpenAL");
  if (OAL_Init(aParams)) return eOpened_First;
  aParams.msDeviceName = "";
  if (OAL_Init(aParams)) return eOpened_Fallback;
  // The changes add up: this last try also keeps the device name set for the second one.
  aParams.mbSilentOutput = true;
  return OAL_Init(aParams) ? eOpened_Silent : eOpened_None;
}

// Both OpenDeviceAhead and Init build their parameters here, so equal settings give equal
// structures and a device opened ahead can be kept. mbSteppedOutput is not set here; Init fills it
// in afterwards.
cOAL_Init_Params MakeParams(int alMaxChannels, int alStreamUpdateFreq, bool abUseThreading, bool abUseVoiceManagement,
                            int alMaxMonoSourceHint, int alMaxStereoSourceHint, int alStreamingBufferSize,
                            int alStreamingBufferCount, const tString& asDeviceName) {
  cOAL_Init_Params params;
  params.msDeviceName = asDeviceName;
  params.mlMinMajorVersion = 1;
  params.mlMinMinorVersion = 1;
  params.mlOutputFreq = 44100;
  params.mbUseThread = abUseThreading;
  // Settings come from a user-editable file: a frequency or buffer count below 1 would divide
  // by zero or size the stream rings negatively.
  params.mlUpdateFreq = alStreamUpdateFreq < 1 ? 1 : alStreamUpdateFreq;
  // The source counts and the buffer size go through unchanged; of the numbers only the update
  // frequency and the buffer count are raised to 1, so a count of 0 or -3 becomes 1 and 2 stays 2.
  params.mlNumSourcesHint = alMaxChannels;
  params.mbVoiceManagement = abUseVoiceManagement;
  params.mlMinMonoSourcesHint = alMaxMonoSourceHint;
  params.mlMinStereoSourcesHint = alMaxStereoSourceHint;
  params.mlStreamingBufferSize = alStreamingBufferSize;
  params.mlStreamingBufferCount = alStreamingBufferCount < 1 ? 1 : alStreamingBufferCount;
  params.mbUseEFX = false;
  params.mlNumSlotsHint = 4;
  params.mlNumSendsHint = 4;
  params.mlSlotUpdateFreq = 15;
  return params;
}

// Compares the fields that can differ between two requests. Those MakeParams sets to constants are
// left out, as is mbSilentOutput, which OpenDevice changes only in its own copy. A new setting
// that can vary must be added here, or Init would keep a device opened with the old value.
bool SameParams(const cOAL_Init_Params& a, const cOAL_Init_Params& b) {
  return a.msDeviceName == b.msDeviceName && a.mbUseThread == b.mbUseThread && a.mlUpdateFreq == b.mlUpdateFreq &&
         a.mlNumSourcesHint == b.mlNumSourcesHint && a.mbVoiceManagement == b.mbVoiceManagement &&
         a.mlMinMonoSourcesHint == b.mlMinMonoSourcesHint && a.mlMinStereoSourcesHint == b.mlMinStereoSourcesHint &&
         a.mlStreamingBufferSize == b.mlStreamingBufferSize && a.mlStreamingBufferCount == b.mlStreamingBufferCount &&
         a.mbSteppedOutput == b.mbSteppedOutput;
}

// A device being opened ahead of Init.
struct cAheadOpen {
  // Guards the thread handle, which OpenDeviceAhead sets and Finish joins. The opening thread
  // itself never takes it, so Finish can hold it while waiting; locking it in that thread would
  // deadlock.
  std::mutex mMutex;
  // Joinable means that an open was started and nobody has collected its outcome yet.
  std::thread mThread;
  cOAL_Init_Params mParams;
  bool mbLogSounds = false;
  // Written by the opening thread without the lock. Reading it is right only after the join, which
  // also makes the write visible to the reader.
  eOpened mOpened = eOpened_None;

  // The open's outcome once it has ended; false when none was started.
  bool Finish(cOAL_Init_Params& aParams, bool& abLogSounds, eOpened& aOpened) {
    const std::lock_guard<std::mutex> lock(mMutex);
    // The join below makes the thread unjoinable, so an outcome is handed out once; a second call
    // returns false and leaves the arguments untouched.
    if (!mThread.joinable()) return false;
    mThread.join();
    aParams = mParams;
    abLogSounds = mbLogSounds;
    aOpened = mOpened;
    return true;
  }
  ~cAheadOpen() {
    // Destroying a std::thread that is still joinable ends the program, so an open nobody
    // collected is waited for here.
    if (mThread.joinable()) mThread.join();
  }
};

// One for the whole process, since the open may start before the object that will use the device
// has its Init called.
cAheadOpen gAheadOpen;

}  // namespace

// Starts opening the device on a thread of its own and returns without waiting. Init later
// collects the outcome through Finish and keeps the device only if its own settings turn out the
// same.
void cLowLevelSoundOpenAL::OpenDeviceAhead(cSetupVarContainer& aVars) {
  const std::lock_guard<std::mutex> lock(gAheadOpen.mMutex);
  // While an earlier open is uncollected a second request is dropped, whatever its settings.
  if (gAheadOpen.mThread.joinable()) return;
  // The keys and defaults the engine's start passes to Init.
  gAheadOpen.mParams =
      MakeParams(aVars.GetInt("MaxSoundChannels", 32), aVars.GetInt("StreamUpdateFreq", 10),
                 aVars.GetBool("UseSoundThreading", true), aVars.GetBool("UseVoiceManagement", true),
                 aVars.GetInt("MaxMonoChannelsHint", 0), aVars.GetInt("MaxStereoChannelsHint", 0),
                 aVars.GetInt("StreamBufferSize", 262144), aVars.GetInt("StreamBufferCount", 2),
                 aVars.GetString("DeviceName"));
  gAheadOpen.mbLogSounds = aVars.GetBool("LowLevelSoundLogging", false);
  // Started last, because the thread reads mParams and mbLogSounds without the lock; both must be
  // complete before it runs.
  gAheadOpen.mThread = std::thread([] { gAheadOpen.mOpened = OpenDevice(gAheadOpen.mParams, gAheadOpen.mbLogSounds); });
}

cLowLevelSoundOpenAL::cLowLevelSoundOpenAL() {
  // Formats fill the array from the front without gaps, as GetSupportedFormats stops at the first
  // empty entry.
  mvFormats[0] = "WAV";
  mvFormats[1] = "OGG";
}

cLowLevelSoundOpenAL::~cLowLevelSoundOpenAL() {
  // A device opened ahead for an Init that never came is closed as well.
  cOAL_Init_Params params;
  bool bLog = false;
  eOpened opened = eOpened_None;
  // Finish stands on the left so that the opening thread is joined even when this object was
  // initialised. The two conditions on mbInitialized exclude each other, so OAL_Close runs at most
  // once.
  if (gAheadOpen.Finish(params, bLog, opened) && !mbInitialized) OAL_Close();
  if (mbInitialized) OAL_Close();
}

void cLowLevelSoundOpenAL::GetSupportedFormats(tStringList& alstFormats) {
  for (int i = 0; i < kMaxFormats && !mvFormats[i].empty(); ++i) alstFormats.push_back(mvFormats[i]);
}

// The outcome of decoding one file on a worker. It lives on the heap behind a shared pointer, so
// its address stays the same while the map entry holding it is moved.
struct cLowLevelSoundOpenAL::cDecoded {
  tOAL_DecodedOgg mDecoded;
  // Stays false until the worker has decoded the file; to be read only after the work was
  // finished, as TakePrepared does.
  bool mbOk = false;
};

iSoundData* cLowLevelSoundOpenAL::LoadSoundData(const tString& asName, const tString& asFilePath, const tString& asType,
                                                bool abStream, bool abLoopStream) {
  (void)asType;
  // The library widens paths through the process locale; a path the locale cannot convert
  // would name no file.
  if (std::mbstowcs(nullptr, asFilePath.c_str(), 0) == static_cast<size_t>(-1)) {
    Warning("Sound file name '%s' can't be converted by the current locale!\n", asFilePath.c_str());
    return nullptr;
  }
  cOpenALSoundData* pData = new cOpenALSoundData(asName, abStream);
  pData->SetLoopStream(abLoopStream);
  // Streamed sounds never use prepared data, and a prepared entry for the same path then stays in
  // the map. For the others the local pointer keeps the samples alive during CreateFromDecoded, as
  // the entry is already gone from the map.
  std::shared_ptr<cDecoded> pDecoded = abStream ? nullptr : TakePrepared(asFilePath);
  // A file that did not decode on the worker is loaded as before, which logs why it fails.
  const bool bLoaded = pDecoded && pDecoded->mbOk ? pData->CreateFromDecoded(asFilePath, pDecoded->mDecoded)
                                                  : pData->CreateFromFile(asFilePath);
  if (!bLoaded) {
    delete pData;
    return nullptr;
  }
  return pData;
}

// Starts decoding an Ogg file on a worker so that a later LoadSoundData for the same path finds
// the samples ready. Other formats, unconvertible paths and files without a stamp are passed over
// silently; LoadSoundData then reads the file itself.
void cLowLevelSoundOpenAL::PrepareSoundData(const tString& asFilePath) {
  // A path already prepared is not decoded twice. If its file changed meanwhile, TakePrepared
  // notices by the stamp.
  if (m_mapPrepared.count(asFilePath) != 0) return;
  std::wstring sWide;
  cFileStamp file;
  // The order matters: the first test fills sWide, which the second one reads.
  if (!String2WStringOk(asFilePath, sWide) ||
      cOAL_Device::DetectFormatByFileName(sWide) != eOAL_SampleFormat_Ogg || !Platform::GetFileStamp(asFilePath, file)) {
    return;
  }
  // The entry is made only after all the checks, so the map never holds one for a file that was
  // turned down.
  cPrepared& prepared = m_mapPrepared[asFilePath];
  // The stamp was taken before decoding starts, so a write to the file during the decoding also
  // shows as a difference in TakePrepared.
  prepared.mFile = file;
  prepared.mpDecoded = std::make_shared<cDecoded>();
  // The pool is made for the first file that needs it and is then shared by all later ones.
  if (!mpWorkers) mpWorkers.reset(new cWorkerPool(cWorkerPool::ThreadsBesideMain(2)));
  // The job holds a plain pointer to the result and relies on the entry to keep it alive while it
  // runs. The path is captured by copy because the local string ends with this call.
  prepared.mWork.Start(*mpWorkers, [pDecoded = prepared.mpDecoded.get(), sWide]() {
    pDecoded->mbOk = cOAL_OggSample::DecodeFile(sWide, pDecoded->mDecoded);
  });
}

// Hands over the prepared result for a path, once. Null means nothing was prepared or the file
// changed; a result whose decoding failed is still returned, so the caller must test mbOk.
std::shared_ptr<cLowLevelSoundOpenAL::cDecoded> cLowLevelSoundOpenAL::TakePrepared(const tString& asFilePath) {
  auto it = m_mapPrepared.find(asFilePath);
  if (it == m_mapPrepared.end()) return nullptr;
  // Moved out before the erase, which would destroy it. The entry leaves the map whatever follows,
  // so the path can be prepared afresh.
  cPrepared prepared = std::move(it->second);
  m_mapPrepared.erase(it);
  // A file written since it was prepared is read again.
  cFileStamp file;
  // A file whose stamp can no longer be read, such as a deleted one, counts as changed.
  if (!Platform::GetFileStamp(asFilePath, file) || file != prepared.mFile) return nullptr;
  // Waits if the worker is still busy with this file; before this neither the samples nor mbOk may
  // be read.
  prepared.mWork.Finish();
  return prepared.mpDecoded;
}

void cLowLevelSoundOpenAL::DropPreparedSoundData() { m_mapPrepared.clear(); }

void cLowLevelSoundOpenAL::UpdateSound(float afTimeStep) {
  (void)afTimeStep;
  OAL_Update();
}

//---------------------------------------------------------------------------------------
// Listener

void cLowLevelSoundOpenAL::SetListenerAttributes(const cVector3f& avPos, const cVector3f& avVel,
                                                 const cVector3f& avForward, const cVector3f& avUp) {
  mvListenerPosition = avPos;
  mvListenerVelocity = avVel;
  mvListenerForward = avForward;
  mvListenerUp = avUp;
  mvListenerRight = cMath::Vector3Cross(mvListenerForward, mvListenerUp);

  const cVector3f& r = mvListenerRight;
  const cVector3f& u = mvListenerUp;
  const cVector3f& f = mvListenerForward;
  // The three axes go in without a position, and the position is set after the inversion so that
  // it is stored as it is instead of being inverted too.
  m_mtxListener = cMatrixf(r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, -f.x, -f.y, -f.z, 0, 0, 0, 0, 1);
  m_mtxListener = cMath::MatrixInverse(m_mtxListener);
  m_mtxListener.SetTranslation(mvListenerPosition);

  // The library gets the forward vector reversed while the member keeps the caller's direction:
  // (0, 0, 1) is sent as (0, 0, -1). Each vector is passed as the address of its x, so x, y and z
  // must lie next to each other in cVector3f.
  const cVector3f vForward = mvListenerForward * -1;
  OAL_Listener_SetAttributes(&mvListenerPosition.x, &mvListenerVelocity.x, &vForward.x, &mvListenerUp.x);
}

void cLowLevelSoundOpenAL::SetListenerPosition(const cVector3f& avPos) {
  // The library call takes all four vectors at once, so the stored velocity, forward and up are
  // sent again with the new position.
  mvListenerPosition = avPos;
  const cVector3f vForward = mvListenerForward * -1;
  OAL_Listener_SetAttributes(&mvListenerPosition.x, &mvListenerVelocity.x, &vForward.x, &mvListenerUp.x);
}

void cLowLevelSoundOpenAL::SetListenerAttenuation(bool abEnabled) { mbListenerAttenuation = abEnabled; }

void cLowLevelSoundOpenAL::SetSetRolloffFactor(float afFactor) { OAL_SetRollOffFactor(afFactor); }

void cLowLevelSoundOpenAL::SetVolume(float afVolume) {
  mfVolume = afVolume;
  OAL_Listener_SetMasterVolume(afVolume);
}

//---------------------------------------------------------------------------------------
// Start-up

bool cLowLevelSoundOpenAL::Init(bool abUseHardware, bool abForceGeneric, bool abUseEnvAudio, int alMaxChannels,
                                int alStreamUpdateFreq, bool abUseThreading, bool abUseVoiceManagement,
                                int alMaxMonoSourceHint, int alMaxStereoSourceHint, int alStreamingBufferSize,
                                int alStreamingBufferCount, bool abEnableLowLevelLog, const tString& asDeviceName) {
  (void)abUseHardware;
  (void)abForceGeneric;
  (void)abUseEnvAudio;
  mbLogSounds = abEnableLowLevelLog;
  Log(" Initializing OpenAL.\n");

  cOAL_Init_Params params =
      MakeParams(alMaxChannels, alStreamUpdateFreq, abUseThreading, abUseVoiceManagement, alMaxMonoSourceHint,
                 alMaxStereoSourceHint, alStreamingBufferSize, alStreamingBufferCount, asDeviceName);
  // An open made ahead has the library's default here; if this member differs, SameParams fails
  // and the device is opened again.
  params.mbSteppedOutput = mbSteppedOutput;

  if (mbLogSounds) Log("  Sound logging enabled\n");
  Log("  Trying to open audio device... ");

  cOAL_Init_Params aheadParams;
  bool bAheadLog = false;
  eOpened opened = eOpened_None;
  // Waits for an open still running on the other thread, so two opens never overlap here. With
  // none started it returns false at once and the device is opened below.
  const bool bAhead = gAheadOpen.Finish(aheadParams, bAheadLog, opened);
  if (!bAhead || !SameParams(aheadParams, params) || bAheadLog != mbLogSounds) {
    // Opened ahead with other settings: opened again with these.
    if (bAhead) OAL_Close();
    opened = OpenDevice(params, mbLogSounds);
  }
  // These comparisons rely on the order of eOpened, from best to worst. A silent start gives both
  // messages, a fallback only the first; a new value must be placed with that in mind.
  if (opened >= eOpened_Fallback) Error("Failed to inialize Audio Trying fallback driver\n");
  // No sound card, a sound server that is down: the game goes on without sound.
  if (opened >= eOpened_Silent) Warning("No audio device could be opened: sound is off\n");
  // Silent output counts as initialised, so the destructor closes it like a real device.
  mbInitialized = opened != eOpened_None;
  if (!mbInitialized) FatalError("Failed! Check your OpenAL installation\n");

  Log("Success!\n");
  // With no distance model OpenAL does not lower a source's gain with distance by itself.
  OAL_SetDistanceModel(eOAL_DistanceModel_None);
  Log("  Device name: %s\n", OAL_Info_GetDeviceName());
  Log("  Number of mono sources: %d\n", OAL_Info_GetNumSources());
  Log("  Vendor name: %s\n", OAL_Info_GetVendorName());
  Log("  Renderer: %s\n", OAL_Info_GetRendererName());
  Log("  OpenAL Version Supported: %d.%d\n", OAL_Info_GetMajorVersion(), OAL_Info_GetMinorVersion());
  Log("  EFX: %d\n", OAL_Info_IsEFXActive() ? 1 : 0);
  Log("  Output Devices: \n");
  for (const std::string& sDevice : OAL_Info_GetOutputDevices()) Log("    %s\n", sDevice.c_str());

  mvListenerForward = cVector3f(0, 0, 1);
  mvListenerUp = cVector3f(0, 1, 0);
  const cVector3f vZero(0, 0, 0);
  OAL_Listener_SetAttributes(&vZero.x, &vZero.x, &mvListenerForward.x, &mvListenerUp.x);
  // Goes through SetVolume so that mfVolume and the library's master volume start out equal.
  SetVolume(1);
  return true;
}

//---------------------------------------------------------------------------------------
// Sound environments

void cLowLevelSoundOpenAL::SetEnvVolume(float afEnvVolume) {
  if (!mbEnvironmentActive) return;
  // Kept within 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. While environments are inactive the
  // value is dropped, not remembered.
  mfEnvVolume = afEnvVolume < 0 ? 0 : (afEnvVolume > 1 ? 1 : afEnvVolume);
  OAL_EffectSlot_SetGain(0, mfEnvVolume);
}

iSoundEnvironment* cLowLevelSoundOpenAL::LoadSoundEnvironment(const tString& asFilePath) {
  if (!mbEnvironmentActive) return nullptr;
  iSoundEnvironment* pEnv = GetSoundEnvironmentFromFileName(asFilePath);
  // An environment already loaded is shared, so several callers may hold the same pointer.
  if (pEnv) return pEnv;

  cOpenALSoundEnvironment* pOALEnv = new cOpenALSoundEnvironment();
  if (!pOALEnv->CreateFromFile(asFilePath)) {
    delete pOALEnv;
    return nullptr;
  }
  pOALEnv->SetFileName(cString::ToLowerCase(asFilePath));
  // Only a file that loaded gets into the list; a failed one was deleted above and is tried again
  // on the next call.
  mlstSoundEnv.push_back(pOALEnv);
  return pOALEnv;
}

void cLowLevelSoundOpenAL::SetSoundEnvironment(iSoundEnvironment* apSoundEnv) {
  if (!mbEnvironmentActive) return;
  static const cOpenALSoundEnvironment kSilent;
  // The cast is unchecked, so the environment must be a cOpenALSoundEnvironment, as
  // LoadSoundEnvironment makes them. Null stands for a default-constructed one.
  const cOpenALSoundEnvironment* pEnv = apSoundEnv ? static_cast<const cOpenALSoundEnvironment*>(apSoundEnv) : &kSilent;

  OAL_Effect_Reverb_SetDensity(mpEffect, pEnv->mfDensity);
  OAL_Effect_Reverb_SetDiffusion(mpEffect, pEnv->mfDiffusion);
  OAL_Effect_Reverb_SetEchoTime(mpEffect, pEnv->mfEchoTime);
  OAL_Effect_Reverb_SetEchoDepth(mpEffect, pEnv->mfEchoDepth);
  OAL_Effect_Reverb_SetModulationTime(mpEffect, pEnv->mfModulationTime);
  OAL_Effect_Reverb_SetModulationDepth(mpEffect, pEnv->mfModulationDepth);
  OAL_Effect_Reverb_SetGain(mpEffect, pEnv->mfGain);
  OAL_Effect_Reverb_SetGainHF(mpEffect, pEnv->mfGainHF);
  OAL_Effect_Reverb_SetGainLF(mpEffect, pEnv->mfGainLF);
  OAL_Effect_Reverb_SetReflectionsDelay(mpEffect, pEnv->mfReflectionsDelay);
  OAL_Effect_Reverb_SetReflectionsGain(mpEffect, pEnv->mfReflectionsGain);
  OAL_Effect_Reverb_SetLateReverbGain(mpEffect, pEnv->mfLateReverbGain);
  OAL_Effect_Reverb_SetLateReverbDelay(mpEffect, pEnv->mfLateReverbDelay);
  OAL_Effect_Reverb_SetHFReference(mpEffect, pEnv->mfHFReference);
  OAL_Effect_Reverb_SetLFReference(mpEffect, pEnv->mfLFReference);
  OAL_Effect_Reverb_SetAirAbsorptionGainHF(mpEffect, pEnv->mfAirAbsorptionGainHF);
  OAL_Effect_Reverb_SetDecayTime(mpEffect, pEnv->mfDecayTime);
  OAL_Effect_Reverb_SetDecayHFRatio(mpEffect, pEnv->mfDecayHFRatio);
  OAL_Effect_Reverb_SetDecayLFRatio(mpEffect, pEnv->mfDecayLFRatio);
  // Only the low 8 bits are passed on: 1 stays 1, while 256 would become 0.
  OAL_Effect_Reverb_SetDecayHFLimit(mpEffect, static_cast<char>(pEnv->mlDecayHFLimit & 0xff));
  OAL_Effect_Reverb_SetRoomRolloffFactor(mpEffect, pEnv->mfRoomRolloffFactor);
  // Attached after the last parameter is written, so the slot is given the complete effect.
  if (apSoundEnv) OAL_EffectSlot_AttachEffect(0, mpEffect);
}

void cLowLevelSoundOpenAL::FadeSoundEnvironment(iSoundEnvironment* apSourceSoundEnv, iSoundEnvironment* apDestSoundEnv,
                                                float afT) {
  if (!mbEnvironmentActive) return;
  // With neither end given there is nothing to blend, and the current reverb stays. With one
  // missing, the fade runs from or to the default values.
  if (apSourceSoundEnv == nullptr && apDestSoundEnv == nullptr) return;
  const float fT = afT < 0 ? 0 : (afT > 1 ? 1 : afT);
  static const cOpenALSoundEnvironment kSilent;
  const cOpenALSoundEnvironment* pSrc =
      apSourceSoundEnv ? static_cast<const cOpenALSoundEnvironment*>(apSourceSoundEnv) : &kSilent;
  const cOpenALSoundEnvironment* pDst =
      apDestSoundEnv ? static_cast<const cOpenALSoundEnvironment*>(apDestSoundEnv) : &kSilent;

  // Every value SetSoundEnvironment sends must be filled in below; one left out would jump to its
  // default during a fade.
  cOpenALSoundEnvironment blend;
  // A linear blend: from 0.2 to 0.6 at 0.25 it gives 0.15 + 0.15 = 0.3. At 0 it yields the source
  // and at 1 the destination.
  auto mix = [fT](float afA, float afB) { return afA * (1 - fT) + afB * fT; };
  blend.mfDensity = mix(pSrc->mfDensity, pDst->mfDensity);
  blend.mfDiffusion = mix(pSrc->mfDiffusion, pDst->mfDiffusion);
  blend.mfGain = mix(pSrc->mfGain, pDst->mfGain);
  blend.mfGainHF = mix(pSrc->mfGainHF, pDst->mfGainHF);
  blend.mfGainLF = mix(pSrc->mfGainLF, pDst->mfGainLF);
  blend.mfDecayTime = mix(pSrc->mfDecayTime, pDst->mfDecayTime);
  blend.mfDecayHFRatio = mix(pSrc->mfDecayHFRatio, pDst->mfDecayHFRatio);
  blend.mfDecayLFRatio = mix(pSrc->mfDecayLFRatio, pDst->mfDecayLFRatio);
  blend.mfReflectionsGain = mix(pSrc->mfReflectionsGain, pDst->mfReflectionsGain);
  blend.mfReflectionsDelay = mix(pSrc->mfReflectionsDelay, pDst->mfReflectionsDelay);
  blend.mfLateReverbGain = mix(pSrc->mfLateReverbGain, pDst->mfLateReverbGain);
  blend.mfLateReverbDelay = mix(pSrc->mfLateReverbDelay, pDst->mfLateReverbDelay);
  blend.mfEchoTime = mix(pSrc->mfEchoTime, pDst->mfEchoTime);
  blend.mfEchoDepth = mix(pSrc->mfEchoDepth, pDst->mfEchoDepth);
  blend.mfModulationTime = mix(pSrc->mfModulationTime, pDst->mfModulationTime);
  blend.mfModulationDepth = mix(pSrc->mfModulationDepth, pDst->mfModulationDepth);
  blend.mfAirAbsorptionGainHF = mix(pSrc->mfAirAbsorptionGainHF, pDst->mfAirAbsorptionGainHF);
  blend.mfHFReference = mix(pSrc->mfHFReference, pDst->mfHFReference);
  blend.mfLFReference = mix(pSrc->mfLFReference, pDst->mfLFReference);
  blend.mfRoomRolloffFactor = mix(pSrc->mfRoomRolloffFactor, pDst->mfRoomRolloffFactor);
  // A switch has no halfway value, so the destination's holds from the start of the fade; the
  // source's is kept when fading to null.
  blend.mlDecayHFLimit = apDestSoundEnv ? pDst->mlDecayHFLimit : pSrc->mlDecayHFLimit;
  // The blend is a local, which works because its values are copied into the effect during the
  // call and its address is not kept.
  SetSoundEnvironment(&blend);
}

}  // namespace kes
