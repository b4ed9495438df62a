#pragma once
// The ladder: a map area that marks a climbable box. Looked at from close by it shows the ladder
// crosshair; used, it finds a free spot for the player's body in front of it and hands the player
// to the climb state, which reads its facing, its top and bottom heights and its sounds.

#include "GameArea.h"

class cGameLadder_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameLadder_SaveData)
 public:
  /// The box's size, used when the area is made anew.
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
  kes::tString msAttachSound;
  kes::tString msClimbUpSound;
  kes::tString msClimbDownSound;
};

class cGameLadder : public iGameEntity {
 public:
  /// Takes the default sounds from the "Movement_Climb" tuning.
  cGameLadder(cInit* apInit, const kes::tString& asName);
  /// A player still on the ladder lets go.
  ~cGameLadder() override;

  /// Facing and heights from the ladder's body; nothing without one.
  void Setup();

  /// Where the player's body goes when it gets on: in front of the ladder, its height kept
  /// within the ladder's.
  kes::cVector3f GetStartPosition();
  /// View angles (radians) that face the ladder; y is the yaw.
  kes::cVector3f GetStartRotation();
  /// The picked point's height above the player's body.
  float GetHeight();
  /// Horizontal distance from the player's body to the ladder's.
  float GetDist2D();
  /// Within 1.4 units horizontally and looking less than 1.1 above or below the body.
  bool InReach();

  void OnPlayerPick() override;
  /// Gets the player on where there is room for its body.
  void OnPlayerInteract() override;
  iGameEntity_SaveData* CreateSaveData() override { return new cGameLadder_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  /// The box's local z axis in world space: the side the player climbs from.
  kes::cVector3f mvForward{0, 0, 0};
  /// World heights of the box's top and bottom.
  float mfMaxY = 0;
  float mfMinY = 0;
  /// Sound entity files; empty for none.
  kes::tString msAttachSound;
  kes::tString msClimbUpSound;
  kes::tString msClimbDownSound;
};

/// The loader of "ladder" areas. An area without a positive size gives an error naming it and
/// no ladder.
class cAreaLoader_GameLadder : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

  kes::iEntity3D* Load(const kes::tString& asName, const kes::cVector3f& avSize, const kes::cMatrixf& a_mtxTransform,
                       kes::cWorld3D* apWorld) override;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameLadder(mpInit, asName); }
  void AfterCreate(iGameEntity* apEntity) override { static_cast<cGameLadder*>(apEntity)->Setup(); }
};
