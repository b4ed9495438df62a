#pragma once
// The security camera: an object from an entity file of type "Camera" whose first body carries
// a spot light. While calm it sweeps to and fro about the vertical axis, pausing at each end,
// and four times a second tests whether the player stands in its light in plain view; seen often
// enough, it raises an alert (the light flares to the alert colour, a sound and a callback) that
// runs out after a while with a second callback.

#include "GameEntity.h"
#include "GameLoaders.h"
#include "physics/PhysicsWorld.h"
#include "sound/SoundEntity.h"

namespace kes {
class iLight3D;
class cSoundEntity;
}  // namespace kes

class cGameCamera_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameCamera_SaveData)
 public:
  float mfMinSearchAngle = 0;
  float mfMaxSearchAngle = 0;
  float mfAngle = 0;
  float mfCurrentRotateSpeed = 1;
  float mfRotateSpeed = 0;
  float mfMinStopTime = 0;
  float mfMaxStopTime = 0;
  float mfStopTime = 0;
  /// What the map's script gave of the sweep (Setup); not given (NaN) when it gave none.
  float mfScriptMinSearchAngle = kAreaScriptNotGiven;
  float mfScriptMaxSearchAngle = kAreaScriptNotGiven;
  float mfScriptRotateSpeed = kAreaScriptNotGiven;
  float mfScriptMinStopTime = kAreaScriptNotGiven;
  float mfScriptMaxStopTime = kAreaScriptNotGiven;
  bool mbAlerted = false;
  kes::tString msAlertStartCallback;
  kes::tString msAlertStopCallback;
};

class cGameCamera : public iGameEntity, public kes::iPhysicsRayCallback {
  friend class cEntityLoader_GameCamera;

 public:
  cGameCamera(cInit* apInit, const kes::tString& asName);

  /// The start pose of the first body and the normal look of the first light; a camera without
  /// either logs it and does nothing.
  void Init();
  /// Angles in degrees, times in seconds, speed in radians per second.
  void Setup(float afMinAngle, float afMaxAngle, float afMinStopTime, float afMaxStopTime, float afRotateSpeed,
             const kes::tString& asStartCallback, const kes::tString& asStopCallback);
  /// Raises (the light flares, the alert sound) or ends an alert; no callback runs. The same
  /// value again does nothing.
  void SetAlerted(bool abX);
  bool IsAlerted() const { return mbAlerted; }
  /// Raises the alert and runs the start callback.
  void PlayerIsSpotted();
  /// The player stands in the light's cone and reach, and (for a shadow-casting light) one of
  /// three points on the player sees it.
  bool HasLineOfSight(kes::iLight3D* apLight, kes::iPhysicsWorld* apPhysicsWorld);
  float GetAngle() const { return mfAngle; }
  float GetStopTime() const { return mfStopTime; }
  int GetSpottedCount() const { return mlSpottedCount; }
  /// False for a camera without a body or a light.
  bool CanWork() const { return mbCanWork; }

  void PlayTurnSound();
  void StopTurnSound();
  void PlayStillSound();
  void StopStillSound();

  void OnSetActive(bool abX) override;
  void Update(float afTimeStep) override;
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  iGameEntity_SaveData* CreateSaveData() override { return new cGameCamera_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  void PlaySound(kes::cSoundEntityRef* apSound, const kes::tString& asFile, const char* asName);
  void StopSound(kes::cSoundEntityRef* apSound);
  void RunCallback(const kes::tString& asFunc);
  /// The player test: overlap with the light, then the line of sight.
  bool SeesPlayer();

  float mfSpottedPlayerTime = 3;
  kes::cColor mAlertColor{1, 1, 1, 1};
  kes::cColor mNormalColor{1, 1, 1, 1};
  float mfNormalRadius = 0;
  kes::tString msAlertSound;
  kes::tString msTurnSound;
  kes::tString msStillSound;
  kes::cMatrixf m_mtxStartPose = kes::cMatrixf::Identity;
  float mfMinSearchAngle;
  float mfMaxSearchAngle;
  float mfMinStopTime = 2;
  float mfMaxStopTime = 2;
  float mfRotateSpeed = 0.5f;
  /// The sweep as the map's script set it up, which a refused saved number falls back to (the
  /// script runs at the map's first visit only). NaN: none given.
  float mfScriptMinSearchAngle = kAreaScriptNotGiven;
  float mfScriptMaxSearchAngle = kAreaScriptNotGiven;
  float mfScriptRotateSpeed = kAreaScriptNotGiven;
  float mfScriptMinStopTime = kAreaScriptNotGiven;
  float mfScriptMaxStopTime = kAreaScriptNotGiven;
  kes::tString msAlertStartCallback;
  kes::tString msAlertStopCallback;
  float mfAngle = 0;
  float mfCurrentRotateSpeed = 1;
  float mfStopTime = 0;
  float mfCheckPlayerTimer = 0;
  bool mbAlerted = false;
  int mlSpottedCount = 0;
  bool mbRayBlocked = false;
  float mfAlertTimer = 0;
  kes::cSoundEntityRef mTurnSound;
  kes::cSoundEntityRef mStillSound;
  bool mbCanWork = false;
};

class cEntityLoader_GameCamera : public iGameEntityLoader {
 public:
  using iGameEntityLoader::iGameEntityLoader;

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
