#pragma once
// Stand-in for the enemies' base until the enemies' own module exists: what the shell reads of
// an enemy (activity, triggers, position, music, character body).

#include "math/MathTypes.h"

#include "GameEntity.h"

namespace kes {
class iCharacterBody;
}

class cGameTrigger;

class iGameEnemy : public iGameEntity {
 public:
  iGameEnemy(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {}

  bool GetUsesTriggers() const { return mbUsesTriggers; }
  void SetUsesTriggers(bool abX) { mbUsesTriggers = abX; }
  /// Bits of eGameTriggerType this enemy listens for.
  int GetTriggerTypes() const { return mlTriggerTypes; }
  virtual kes::cVector3f GetPosition() { return kes::cVector3f(0, 0, 0); }
  virtual kes::iCharacterBody* GetCharacterBody() { return nullptr; }
  /// False when the trigger meant nothing to the enemy.
  virtual bool HandleTrigger(cGameTrigger* apTrigger) {
    (void)apTrigger;
    return true;
  }

  const kes::tString& GetCloseMusic() const { return msCloseMusic; }
  int GetCloseMusicPrio() const { return mlCloseMusicPrio; }
  float GetCloseMusicStartDist() const { return mfCloseMusicStartDist; }
  float GetCloseMusicStopDist() const { return mfCloseMusicStopDist; }
  const kes::tString& GetAttackMusic() const { return msAttackMusic; }
  int GetAttackMusicPrio() const { return mlAttackMusicPrio; }

 protected:
  bool mbUsesTriggers = true;
  int mlTriggerTypes = 0;
  kes::tString msCloseMusic;
  int mlCloseMusicPrio = 0;
  float mfCloseMusicStartDist = 0;
  float mfCloseMusicStopDist = 0;
  kes::tString msAttackMusic;
  int mlAttackMusicPrio = 0;
};
