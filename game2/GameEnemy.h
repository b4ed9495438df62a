#pragma once
// Stand-in for the enemies' base until the enemies' own module exists: what the shell reads of
// an enemy (activity, triggers, position, music, character body), and a stand-in enemy made of
// the engine objects of its entity file that neither moves, senses nor attacks.

#include "GameEntity.h"
#include "math/MathTypes.h"

namespace kes {
class iCharacterBody;
}

class cGameTrigger;
class TiXmlElement;

class iGameEnemy : public iGameEntity {
 public:
  iGameEnemy(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) { mType = eGameEntityType_Enemy; }

  bool GetUsesTriggers() const { return mbUsesTriggers; }
  void SetUsesTriggers(bool abX) { mbUsesTriggers = abX; }
  /// Bits of eGameTriggerType this enemy listens for.
  int GetTriggerTypes() const { return mlTriggerTypes; }
  /// The first body's position, else where the enemy was placed.
  virtual kes::cVector3f GetPosition();
  virtual kes::iCharacterBody* GetCharacterBody() { return nullptr; }
  /// The player's flashlight beam falls on the enemy, shone from avFrom. Enemies that react
  /// to it override this.
  virtual void OnFlashlight(const kes::cVector3f& avFrom) { (void)avFrom; }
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

class cStandInGameEnemy : public iGameEnemy {
 public:
  cStandInGameEnemy(cInit* apInit, const kes::tString& asName) : iGameEnemy(apInit, asName) {}

  /// The music keys of the entity file's "GAME" element (null: none), with their defaults.
  void LoadMusicProperties(TiXmlElement* apGameElem);

  iGameEntity_SaveData* CreateSaveData() override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;
};
