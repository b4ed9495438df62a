#pragma once
// The player's record in a save game: statistics, interaction settings, vitals, lights and
// placement, written by cPlayer::SaveToGlobal and read back by cPlayer::LoadFromGlobal.
// Member names are the keys a save file holds.

#include <limits>

#include "system/Container.h"
#include "system/SerializeClass.h"
#include "system/String.h"

// clang-format off

/// One particle system attached to the player's camera.
class cPlayer_GlobalSave_CameraPS : public kes::iSerializable {
  kSerializableClassInit(cPlayer_GlobalSave_CameraPS)

 public:
  kes::tString msName;
  /// The particle system file it was made from.
  kes::tString msFile;
};

/// The members "not read back" are written for the record but ignored on loading: a loaded
/// game starts from a reset player.
class cPlayer_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cPlayer_GlobalSave)

 public:
  /// Where the record was read from, for the warnings about its values ("Save file '<path>'");
  /// empty for a record made in this run. Not saved.
  kes::tString msReadFrom;
  int mlStat_NumOfSaves = 0;
  int mlStat_NumOfNotes = 0;
  int mlStat_Collectables = 0;
  int mlStat_GameTime = 0;
  float mfForwardUpMul = 0;
  float mfForwardRightMul = 0;
  float mfUpMul = 0;
  float mfRightMul = 0;
  bool mbPickAtPoint = false;
  bool mbRotateWithPlayer = false;
  bool mbUseNormalMass = false;
  float mfGrabMassMul = 0;
  /// The entity that gave the hold numbers above; empty when none did.
  kes::tString msHoldEntity;
  bool mbActive = true;
  float mfHeightAdd = 0;
  float mfSpeedMul = 1;          // not read back
  float mfHealthSpeedMul = 1;    // not read back
  float mfHeadMoveSizeMul = 1;   // not read back
  float mfHeadMoveSpeedMul = 1;  // not read back
  int mState = 0;                // not read back
  int mMoveState = 0;
  int mCrossHairState = 10;      // not read back
  bool mbItemFlash = false;
  float mfHealth = 100;
  float mfPower = 100;
  float mfMass = 0;              // not read back
  float mfOxygen = 100;
  bool mbHasFlashlight = false;
  bool mbNoFallDamage = false;
  kes::cContainerVec<cPlayer_GlobalSave_CameraPS> mvOnCameraPS;
  bool mbFlashlightActive = false;
  bool mbFlashlightDisabled = false;
  bool mbGlowstickActive = false;
  bool mbFlareActive = false;
  /// Seconds; read back only with mbFlareActive.
  float mfFlareTime = 0;
  kes::tString msFlashLightLowCallback;
  float mfFlashLightLowLimit = 0;
  kes::cVector3f mvPosition = kes::cVector3f(0, 0, 0);
  /// Radians: the body's yaw and the camera's pitch. Not given (not a number) until read: one a
  /// file can't give is left so, and the player tells it once when he takes it up.
  float mfYaw = std::numeric_limits<float>::quiet_NaN();
  float mfPitch = std::numeric_limits<float>::quiet_NaN();
};

// clang-format on
