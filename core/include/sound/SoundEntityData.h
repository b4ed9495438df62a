#pragma once
// The contents of one sound entity file (".snt"): the sounds a placed sound source plays (main,
// start and stop), whether it loops, its volume, distances, blocking, repeat interval, chance and
// priority.

#include "resources/ResourceBase.h"

namespace kes {

class cSoundEntityData : public iResourceBase {
 public:
  /// asName is the file name with the extension "snt".
  explicit cSoundEntityData(const tString& asName);
  ~cSoundEntityData() override {}

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Reads the file. False, with an error line naming the file, when it cannot be parsed or lacks
  /// the MAIN or PROPERTIES element (the names read so far stay).
  bool CreateFromFile(const tString& asFile);

  const tString& GetMainSoundName() const { return msMainSound; }
  const tString& GetStartSoundName() const { return msStartSound; }
  const tString& GetStopSoundName() const { return msStopSound; }
  /// Read and kept; nothing acts on these three.
  bool GetFadeStart() const { return mbFadeStart; }
  bool GetFadeStop() const { return mbFadeStop; }
  bool GetStream() const { return mbStream; }
  /// 0 to 1.
  float GetVolume() const { return mfVolume; }
  /// Silent at and beyond, in world units.
  float GetMaxDistance() const { return mfMaxDistance; }
  /// Full volume inside, in world units.
  float GetMinDistance() const { return mfMinDistance; }
  bool GetLoop() const { return mbLoop; }
  bool GetUse3D() const { return mbUse3D; }
  bool GetBlockable() const { return mbBlockable; }
  /// Volume factor when fully blocked.
  float GetBlockVolumeMul() const { return mfBlockVolumeMul; }
  /// Chance (0 to 1) that an interval repeat plays; 0 plays every time.
  float GetRandom() const { return mfRandom; }
  /// Seconds between repeats of a looping entity; 0 plays continuously.
  float GetInterval() const { return mfInterval; }
  /// Added to the distance priority of its voices.
  int GetPriority() const { return mlPriority; }

 private:
  tString msMainSound;
  tString msStartSound;
  tString msStopSound;
  bool mbFadeStart = false;
  bool mbFadeStop = false;
  float mfVolume = 1;
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  bool mbStream = false;
  bool mbLoop = false;
  bool mbUse3D = true;
  bool mbBlockable = false;
  float mfBlockVolumeMul = 0.6f;
  float mfRandom = 1;
  float mfInterval = 0;
  int mlPriority = 0;
};

}  // namespace kes
