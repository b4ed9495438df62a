#pragma once
// A sound source placed in a 3D world that plays the sounds of one sound entity data.
// Stand-in until the audio module is built: it keeps its data name, volume, fades and main
// entry, and plays nothing.

#include "scene/Entity3D.h"
#include "sound/SoundHandler.h"

namespace kes {

class cWorld3D;

enum eSoundEntityType : int {
  eSoundEntityType_Main = 0,
  eSoundEntityType_Start = 1,
  eSoundEntityType_Stop = 2,
  eSoundEntityType_LastEnum
};

class cSoundEntity : public iEntity3D {
 public:
  cSoundEntity(const tString& asName, const tString& asDataName, cWorld3D* apWorld, cSoundHandler* apSoundHandler,
               bool abRemoveWhenOver)
      : iEntity3D(asName),
        msDataName(asDataName),
        mpWorld(apWorld),
        mpSoundHandler(apSoundHandler),
        mbRemoveWhenOver(abRemoveWhenOver) {}

  tString GetEntityType() override { return "SoundEntity"; }

  /// Plays with the volume fading in from 0 at afSpeed per second.
  void FadeIn(float afSpeed) {
    mbStopped = false;
    mbFadingOut = false;
    mMainEntry.mfNormalVolumeMul = 0;
    mMainEntry.mfNormalVolumeFadeDest = 1;
    mMainEntry.mfNormalVolumeFadeSpeed = afSpeed;
  }
  /// Fades the main sound out at afSpeed per second, then stops it.
  void FadeOut(float afSpeed) {
    mbFadingOut = true;
    mMainEntry.mfNormalVolumeFadeDest = 0;
    mMainEntry.mfNormalVolumeFadeSpeed = -afSpeed;
  }
  bool IsFadingOut() const { return mbFadingOut; }

  /// The handler's entry playing that sound, or null.
  cSoundEntry* GetSoundEntry(eSoundEntityType aType) {
    return aType == eSoundEntityType_Main && !mbStopped ? &mMainEntry : nullptr;
  }

  /// Stops every sound of the entity at once.
  void Stop() { mbStopped = true; }
  bool IsStopped() const { return mbStopped; }
  bool GetRemoveWhenOver() const { return mbRemoveWhenOver; }
  const tString& GetDataName() const { return msDataName; }

  /// Volume of every sound played (0 to 1).
  float GetVolume() const { return mfVolume; }
  void SetVolume(float afX) { mfVolume = afX; }

 private:
  tString msDataName;
  cWorld3D* mpWorld;
  cSoundHandler* mpSoundHandler;
  bool mbRemoveWhenOver;
  bool mbStopped = false;
  bool mbFadingOut = false;
  float mfVolume = 1;
  cSoundEntry mMainEntry;
};

}  // namespace kes
