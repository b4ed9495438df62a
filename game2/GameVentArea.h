#pragma once
// The vent area: a box in front of a low opening such as a ventilation shaft. A player who jumps
// into it crouches and, when a crouching body fits at the bottom of the box, slides there in one
// second with gravity and collisions off, ending up inside the opening.

#include "GameArea.h"

class cGameVentArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameVentArea_SaveData)
 public:
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
  bool mbPlayerIsInArea = false;
};

class cGameVentArea : public iGameEntity {
 public:
  cGameVentArea(cInit* apInit, const kes::tString& asName);

  /// The player's jump into the box has been handled; cleared once the player is outside.
  bool GetPlayerIsInArea() const { return mbPlayerIsInArea; }
  bool IsMovingPlayer() const { return mbMovingPlayer; }

  void Update(float afTimeStep) override;
  void OnPlayerPick() override {}

  iGameEntity_SaveData* CreateSaveData() override { return new cGameVentArea_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  /// A jump into the box: crouch, and slide when the crouching body fits at the bottom.
  void StartSlide(kes::iPhysicsBody* apAreaBody, float afBottom);

  bool mbMovingPlayer = false;
  /// Velocity of the player's feet during the slide, m/s.
  kes::cVector3f mvMoveVelocity{0, 0, 0};
  /// Seconds of slide left.
  float mfMoveTimeLeft = 0;
  bool mbPlayerIsInArea = false;
};

class cAreaLoader_GameVentArea : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameVentArea(mpInit, asName); }
};
