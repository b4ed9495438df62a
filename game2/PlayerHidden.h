#pragma once
// Hiding in darkness: measures the light falling on the player twice a second, hides a player
// who crouches still in darkness, and makes the view pulse when an enemy is close and in view.

#include "physics/PhysicsWorld.h"

namespace kes {
class cRenderer3D;
class cGraphicsDrawer;
class cSoundHandler;
class cGfxObject;
class iLight3D;
}  // namespace kes

class cInit;

/// Owned by the player; the enemies' sight asks IsHidden and InShadows and calls UnHide, as do
/// the attacking hud models. The line-of-sight rays report here.
class cPlayerHidden : public kes::iPhysicsRayCallback {
 public:
  /// Creates the vignette image "player_in_shadow.jpg".
  explicit cPlayerHidden(cInit* apInit);
  ~cPlayerHidden() override;

  cPlayerHidden(const cPlayerHidden&) = delete;
  cPlayerHidden& operator=(const cPlayerHidden&) = delete;

  /// Creates the hiding light "HiddenLight" in the current world.
  void OnWorldLoad();
  /// The hiding light goes with the world.
  void OnWorldExit() {}
  void Reset();
  /// View transition, vignette, hiding decision, light measurement and enemy check;
  /// afTimeStep in seconds.
  void Update(float afTimeStep);
  /// The vignette at depth 0.
  void Draw();

  /// Ends the hiding at once; on a player who is not hidden it only resets the counters.
  void UnHide();
  bool IsHidden() const { return mbHidden; }
  /// The light at the player is 0.25 or less.
  bool InShadows() const { return mfShadowLimit >= mfLightLevel; }
  /// Whether the light reaches the player's body: the spot frustum, then five rays.
  bool HasLineOfSight(kes::iLight3D* apLight, kes::iPhysicsWorld* apPhysicsWorld);

  /// Lets the light through character bodies, non-colliding and non-blocking bodies and
  /// entities whose meshes cast no shadow or are all transparent; anything else blocks.
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  float GetLightLevel() const { return mfLightLevel; }
  float GetStillCount() const { return mfStillCount; }
  float GetHiddenCount() const { return mfHiddenCount; }
  float GetEffectAlpha() const { return mfEffectAlpha; }
  float GetFov() const { return mfFov; }
  float GetAspect() const { return mfAspect; }
  float GetBorder() const { return mfBorder; }
  bool IsEnemyTooClose() const { return mbEnemyTooClose; }
  float GetEnemyTooCloseCount() const { return mfEnemyTooCloseCount; }
  float GetCloseFovAdd() const { return mfCloseFovAdd; }
  kes::iLight3D* GetLight() const { return mpLight; }

 private:
  /// Light level from the ambient colour, the flashlight and the world's lights; false
  /// without a current world.
  bool MeasureLight();
  /// An enemy close, alive, active, within half the field of view and in plain sight.
  bool EnemyInView();
  /// Scare pulse and the enemy check.
  void UpdateEnemyTooClose(float afTimeStep);
  /// Field-of-view offset of the scare pulse for the current mfCloseFovAdd.
  float CloseFovOffset() const;
  /// Writes fov plus the scare offset to the camera.
  void ApplyFov();
  void SetImageTrail(bool abActive, float afAmount);
  void PlayGui(const char* asName);

  cInit* mpInit;
  kes::cRenderer3D* mpRenderer = nullptr;
  kes::cGraphicsDrawer* mpDrawer = nullptr;
  kes::cSoundHandler* mpSoundHandler = nullptr;
  kes::cGfxObject* mpInShadowGfx = nullptr;
  kes::iLight3D* mpLight = nullptr;  // owned by the world

  float mfEffectAlpha = 0;
  float mfEffectPulse = 0;
  float mfEffectPulseSpeed = 1;

  float mfNormalAspect = 4.0f / 3.0f;
  float mfHiddenAspect = 0.82f * 4.0f / 3.0f;
  float mfAspect = 4.0f / 3.0f;
  float mfAspectDiff = 0;

  float mfNormalFov = 0;
  float mfHiddenFov = 0;
  float mfFov = 0;
  float mfFovDiff = 0;

  float mfNormalBorder = 40;
  float mfHiddenBorder = 0;
  float mfBorder = 40;
  float mfBorderDiff = 40;

  float mfHideTime = 1;      // seconds
  float mfUnHideTime = 0.5f;  // seconds

  float mfEnemyCheckCount = 0;
  float mfEnemyTooCloseCount = 0;
  float mfMaxEnemyTooCloseCount = 4.5f;
  bool mbEnemyTooClose = false;
  float mfCloseFovAdd = 0;
  float mfCloseFovSpeed = 0;
  float mfCloseFovMax = 0;
  float mfCloseFovMin = 0;

  float mfLightOn = 0;
  float mfLightCheckCount = 1.0f / 3.0f;
  float mfLightLevel = 1;
  float mfShadowLimit = 0.25f;
  float mfStillCount = 0;
  float mfHideDelay = 1.4f;
  bool mbHidden = false;
  float mfHiddenCount = 0;
  bool mbIntersected = false;
};
