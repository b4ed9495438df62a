#pragma once
// A short-lived perception trigger: an invisible entity with a kind, a priority, a lifetime
// and a reach that the trigger handler offers to the enemies listening for its kind.

#include "scene/Entity3D.h"

namespace kes {
class cSoundEntityData;
}

/// The kinds of trigger, as bits of an enemy's trigger mask.
enum eGameTriggerType {
  eGameTriggerType_Sound = 0x00000001,
};

/// Never added to a world; owned by the trigger handler.
class cGameTrigger : public kes::iEntity3D {
 public:
  /// No name, radius 1.
  cGameTrigger();

  kes::tString GetEntityType() override { return "GameTrigger"; }
  kes::cBoundingVolume* GetBoundingVolume() override { return &mBoundingVolume; }

  /// Enemies perceive the trigger inside the cube of half side afRadius around it.
  void SetRadius(float afRadius);
  float GetRadius() const { return mfRadius; }

  /// Higher is offered first.
  int mlPriority = 0;
  /// Remaining lifetime in seconds.
  float mfTimeCount = 0;
  eGameTriggerType mType = eGameTriggerType_Sound;

 private:
  float mfRadius = 1;
};

/// A sound enemies may hear; how loud it is where an enemy stands comes from its data.
class cGameTrigger_Sound : public cGameTrigger {
 public:
  /// Not owned: the sound manager keeps the data.
  kes::cSoundEntityData* mpSound = nullptr;
};
