#pragma once
// A sound module over a recording fake back end, with a resources module whose sound and sound
// entity managers read the files of one temporary folder. The fake's voices play until a test
// ends them, or until they are stopped; a voice limit makes the "no free voice" case.

#include <doctest/doctest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "impl/LowLevelResourcesSDL.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "scene/World3D.h"
#include "sound/LowLevelSound.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundData.h"
#include "sound/SoundEntity.h"
#include "sound/SoundEntityData.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundHandler.h"
#include "sound/SoundManager.h"
#include "system/Log.h"

namespace soundtest {

class cFakeLowLevelSound;

/// One voice: what the engine last told it, as the library would hold it.
class cFakeChannel : public kes::iSoundChannel {
 public:
  cFakeChannel(kes::iSoundData* apData, kes::cSoundManager* apManager, cFakeLowLevelSound* apOwner);
  ~cFakeChannel() override;

  void Play() override {
    SetPaused(false);
    mbStopUsed = false;
  }
  void Stop() override {
    mbVoiceBusy = false;
    mbStopUsed = true;
  }
  void SetPaused(bool abX) override { mbPaused = abX; }
  void SetSpeed(float afSpeed) override { mfSpeed = afSpeed; }
  void SetVolume(float afVolume) override { mfVolume = afVolume; }
  void SetLooping(bool abLoop) override { mbLooping = abLoop; }
  void SetPan(float afPan) override { mfPan = afPan; }
  void Set3D(bool ab3D) override { mb3D = ab3D; }
  void SetPriority(int alX) override { mlLibPriority = std::min(alX + mlPriorityModifier, 255); }
  int GetPriority() override { return mlLibPriority; }
  void SetPositionRelative(bool abRelative) override { mbPositionRelative = abRelative; }
  void SetPosition(const kes::cVector3f& avPos) override { mvPosition = avPos; }
  void SetVelocity(const kes::cVector3f& avVel) override { mvVelocity = avVel; }
  void SetMinDistance(float afMin) override { mfMinDistance = afMin; }
  void SetMaxDistance(float afMax) override { mfMaxDistance = afMax; }
  bool IsPlaying() override { return mbVoiceBusy; }
  bool IsBufferUnderrun() override { return false; }
  double GetElapsedTime() override { return 0; }
  double GetTotalTime() override { return 1; }
  void SetAffectedByEnv(bool abX) override { mbAffectedByEnv = abX; }
  void SetFiltering(bool abEnabled, int alFlags) override {
    mbFiltering = abEnabled;
    mlFilterFlags = alFlags;
  }
  void SetFilterGain(float) override {}
  void SetFilterGainHF(float) override {}

  /// The library ends the voice (the sound is over, or a more important one took the voice).
  void EndVoice() { mbVoiceBusy = false; }

  bool mbVoiceBusy = true;
  int mlLibPriority = 0;
  float mfPan = 0;
  bool mbFiltering = false;
  int mlFilterFlags = 0;
  cFakeLowLevelSound* mpOwner;
};

class cFakeData : public kes::iSoundData {
 public:
  cFakeData(const std::string& asName, bool abStream, cFakeLowLevelSound* apOwner)
      : iSoundData(asName, abStream), mpOwner(apOwner) {}
  ~cFakeData() override;
  bool CreateFromFile(const kes::tString& asFile) override {
    msPath = asFile;
    return true;
  }
  kes::iSoundChannel* CreateChannel(int alPriority) override;
  bool IsStereo() override { return false; }

  std::string msPath;
  cFakeLowLevelSound* mpOwner;
};

/// Listener as the OpenAL back end keeps it; loads every file except those whose text is "bad".
class cFakeLowLevelSound : public kes::iLowLevelSound {
 public:
  void GetSupportedFormats(kes::tStringList& alstFormats) override {
    alstFormats.push_back("WAV");
    alstFormats.push_back("OGG");
  }
  kes::iSoundData* LoadSoundData(const kes::tString& asName, const kes::tString& asFilePath, const kes::tString&,
                                 bool abStream, bool abLoopStream) override {
    mvLoads.push_back(asFilePath);
    if (kestest::ReadFile(asFilePath) == "bad") {
      kes::Error("Couldn't load sound data '%s'\n", asFilePath.c_str());
      return nullptr;
    }
    cFakeData* pData = new cFakeData(asName, abStream, this);
    pData->SetLoopStream(abLoopStream);
    pData->CreateFromFile(asFilePath);
    ++mlDataAlive;
    return pData;
  }
  void UpdateSound(float) override { mvCalls.push_back("backend"); }
  void SetListenerAttributes(const kes::cVector3f& avPos, const kes::cVector3f& avVel, const kes::cVector3f& avForward,
                             const kes::cVector3f& avUp) override {
    mvListenerPosition = avPos;
    mvListenerVelocity = avVel;
    mvListenerForward = avForward;
    mvListenerUp = avUp;
    mvListenerRight = kes::cMath::Vector3Cross(avForward, avUp);
    const kes::cVector3f &r = mvListenerRight, &u = avUp, &f = avForward;
    m_mtxListener =
        kes::cMath::MatrixInverse(kes::cMatrixf(r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, -f.x, -f.y, -f.z, 0, 0, 0, 0, 1));
    m_mtxListener.SetTranslation(avPos);
  }
  void SetListenerPosition(const kes::cVector3f& avPos) override { mvListenerPosition = avPos; }
  void SetListenerAttenuation(bool abX) override { mbListenerAttenuation = abX; }
  void SetSetRolloffFactor(float) override {}
  void SetVolume(float afVolume) override { mfVolume = afVolume; }
  bool Init(bool, bool, bool, int, int, bool, bool, int, int, int, int, bool, const kes::tString&) override {
    return true;
  }
  void SetEnvVolume(float) override {}
  kes::iSoundEnvironment* LoadSoundEnvironment(const kes::tString&) override { return nullptr; }
  void SetSoundEnvironment(kes::iSoundEnvironment*) override {}
  void FadeSoundEnvironment(kes::iSoundEnvironment*, kes::iSoundEnvironment*, float) override {}

  /// Voices handed out and not yet freed; -1 is no limit.
  int mlVoiceLimit = -1;
  int mlVoicesAlive = 0;
  int mlDataAlive = 0;
  std::vector<cFakeChannel*> mvChannels;
  std::vector<std::string> mvLoads;
  std::vector<std::string> mvCalls;
};

inline cFakeChannel::cFakeChannel(kes::iSoundData* apData, kes::cSoundManager* apManager, cFakeLowLevelSound* apOwner)
    : iSoundChannel(apData, apManager), mpOwner(apOwner) {
  ++mpOwner->mlVoicesAlive;
  mpOwner->mvChannels.push_back(this);
}

inline cFakeChannel::~cFakeChannel() {
  --mpOwner->mlVoicesAlive;
  for (auto& pChannel : mpOwner->mvChannels) {
    if (pChannel == this) pChannel = nullptr;
  }
  if (mpSoundManager) mpSoundManager->Destroy(mpData);
}

inline cFakeData::~cFakeData() { --mpOwner->mlDataAlive; }

inline kes::iSoundChannel* cFakeData::CreateChannel(int alPriority) {
  if (mpOwner->mlVoiceLimit >= 0 && mpOwner->mlVoicesAlive >= mpOwner->mlVoiceLimit) return nullptr;
  cFakeChannel* pChannel = new cFakeChannel(this, mpSoundManager, mpOwner);
  pChannel->mlLibPriority = std::min(alPriority, 255);
  IncUserCount();
  return pChannel;
}

using kestest::cLogCapture;

/// A sound entity file's text.
inline std::string Snt(const std::string& asMain, const std::string& asProps, const std::string& asStart = "",
                       const std::string& asStop = "") {
  return "<SOUNDENTITY><MAIN MainSound=\"" + asMain + "\" StartSound=\"" + asStart + "\" StopSound=\"" + asStop +
         "\"/><PROPERTIES " + asProps + "/></SOUNDENTITY>";
}

/// The sound module (over the fake) and the resources module over one folder. Write the files,
/// then Index. The module goes before the resources, as in the engine.
struct cSoundRig {
  std::string msDir;
  cFakeLowLevelSound lowSound;
  kes::cLowLevelResourcesSDL lowResources{nullptr};
  kes::cResources resources{&lowResources, nullptr};
  kes::cSound sound{&lowSound};

  explicit cSoundRig(const std::string& asTag) : msDir(kestest::MakeTempDir(asTag)) {
    resources.Init(nullptr, nullptr, &sound, nullptr, nullptr);
    sound.Init(&resources, true, false, false, 32, 10, true, true, 0, 0, 262144, 2, false, "");
  }
  void Write(const std::string& asName, const std::string& asText = "wave") {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asText));
  }
  void Index() { resources.AddResourceDir(msDir, "*"); }

  kes::cSoundHandler* Handler() { return sound.GetSoundHandler(); }
  kes::cMusicHandler* Music() { return sound.GetMusicHandler(); }
  kes::cSoundManager* Manager() { return resources.GetSoundManager(); }
  kes::cSoundEntityManager* EntityManager() { return resources.GetSoundEntityManager(); }
  cFakeChannel* Fake(kes::iSoundChannel* apChannel) { return static_cast<cFakeChannel*>(apChannel); }
  /// The path of the file the channel plays.
  std::string FileOf(kes::iSoundChannel* apChannel) {
    if (apChannel == nullptr) return "(none)";
    return kes::cString::GetFileName(static_cast<cFakeData*>(apChannel->GetData())->msPath);
  }
  void Step(float afTime, float afStep = 1.0f / 60) {
    for (float t = 0; t < afTime - 1e-6f; t += afStep) sound.Update(afStep);
  }
  void Listener(const kes::cVector3f& avPos) {
    lowSound.SetListenerAttributes(avPos, kes::cVector3f(0, 0, 0), kes::cVector3f(0, 0, 1), kes::cVector3f(0, 1, 0));
  }
};

/// A sound entity file for each name, playing the sample "<name>_snd1.wav" (looping, distances 1
/// and 10), for rigs that need sound entities to exist without caring what they play.
inline void WriteLoopingEntities(cSoundRig& aRig, const std::vector<std::string>& avNames) {
  for (const std::string& sName : avNames) {
    aRig.Write(sName + ".snt", Snt(sName + "_snd", "Loop=\"true\" MinDistance=\"1\" MaxDistance=\"10\""));
    aRig.Write(sName + "_snd1.wav");
  }
}

/// A world with the rig's sound module; Tick runs the world's sound entities, then the module,
/// as one game step does.
struct cSoundEntityRig : cSoundRig {
  kes::cWorld3D world{"map", nullptr, &resources, &sound, nullptr, nullptr, nullptr, nullptr, nullptr};

  explicit cSoundEntityRig(const std::string& asTag) : cSoundRig(asTag) {
    Write("hum1.wav");
    Write("open1.wav");
    Write("close1.wav");
    Write("click1.wav");
  }
  ~cSoundEntityRig() { Handler()->SetWorld3D(nullptr); }
  void Ready() {
    Index();
    Handler()->SetWorld3D(&world);
    Listener(kes::cVector3f(0, 0, 0));
  }
  void Tick(float afStep = 1.0f / 60) {
    world.UpdateSoundEntities(afStep);
    sound.Update(afStep);
  }
  void Run(float afTime) {
    for (float t = 0; t < afTime - 1e-6f; t += 1.0f / 60) Tick();
  }
  kes::cSoundEntity* Make(const std::string& asData, bool abRemoveWhenOver = true, const std::string& asName = "e") {
    return world.CreateSoundEntity(asName, asData, abRemoveWhenOver);
  }
  cFakeChannel* Main(kes::cSoundEntity* apEntity) {
    kes::cSoundEntry* pEntry = apEntity->GetSoundEntry(kes::eSoundEntityType_Main);
    return pEntry ? Fake(pEntry->mpSound) : nullptr;
  }
  int Count(const std::string& asFile) {
    int lCount = 0;
    for (cFakeChannel* pChannel : lowSound.mvChannels) {
      if (pChannel && pChannel->IsPlaying() && FileOf(pChannel) == asFile) ++lCount;
    }
    return lCount;
  }
};

}  // namespace soundtest
