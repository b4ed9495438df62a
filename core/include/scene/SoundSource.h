#pragma once
// A positioned sound of a 2D world from the map file: plays at once, or after an interval with
// a chance per step, looping or once. Every count is in update steps.

#include "scene/Entity2D.h"

class TiXmlElement;

namespace kes {

class cSound;
class iSoundChannel;

class cSoundSource : public iEntity2D {
 public:
  /// Loops, plays at once (random 0), distances 1 to 1000, volume 1. apSound is not owned and
  /// may be null (nothing plays).
  cSoundSource(const tString& asName, const tString& asSoundName, cSound* apSound, bool abAutoRemove);
  /// Stops the sound.
  ~cSoundSource() override;

  tString GetEntityType() override { return "SoundSource"; }

  /// Reads the settings and the position from the map file's element (its own defaults: no
  /// loop, distances 100, random 100). A null element changes nothing. True.
  bool LoadData(TiXmlElement* apRootElem);

  /// Starts the sound when due; a playing source only keeps its channel at its position.
  void UpdateLogic(float afTimeStep) override;
  void Play();
  void Stop();
  /// An auto-remove source that neither plays nor is active.
  bool IsDead();

  bool IsPlaying() const { return mbIsPlaying; }
  int GetInterval() const { return mlInterval; }
  bool GetLoop() const { return mbLoop; }
  bool GetRelative() const { return mbRelative; }
  float GetMaxDist() const { return mfMaxDist; }
  float GetMinDist() const { return mfMinDist; }
  int GetRandom() const { return mlRandom; }
  float GetVolume() const { return mfVolume; }
  const tString& GetSoundName() const { return msSoundName; }
  bool GetAutoRemove() const { return mbAutoRemove; }
  void SetInterval(int alX) { mlInterval = alX; }
  void SetLoop(bool abX) { mbLoop = abX; }
  void SetRandom(int alX) { mlRandom = alX; }
  void SetVolume(float afX) { mfVolume = afX; }

  /// Never computed: all zero.
  const cRect2f& GetBoundingBox() override { return mBoundingBox; }
  bool UpdateBoundingBox() override { return true; }

 private:
  cSound* mpSound;
  bool mbAutoRemove;
  int mlInterval;
  bool mbLoop;
  bool mbRelative;
  float mfMaxDist;
  float mfMinDist;
  int mlRandom;
  tString msSoundName;
  float mfVolume;
  int mlCounter;
  bool mbIsPlaying;
  iSoundChannel* mpSoundChannel;
};

}  // namespace kes
