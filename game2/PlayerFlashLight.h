#pragma once
// The hand-held flashlight: drains the player's power while on, flickers when the power runs
// low, goes out when it is gone, and once a second tells the enemies its beam falls on.

#include "math/MathTypes.h"
#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsWorld.h"

namespace kes {
class iLight3D;
class cBillboard;
class cMeshEntity;
}  // namespace kes

class cInit;
class iGameEnemy;
class iHudModel;

/// A full-screen interface (inventory, notebook or numerical panel) is open.
bool FullScreenInterfaceOpen(cInit* apInit);
/// The body centre of a living, active enemy in *apCentre; false for a dead or inactive one.
bool LiveEnemyCentre(iGameEnemy* apEnemy, kes::cVector3f* apCentre);

/// Where a hand-held light's hud model is: not in hand slot 0, in it, or in it being put away.
enum class eHandModelHeld { No, Yes, PuttingAway };

/// The player's hud model asName (any letter case); null when it isn't loaded.
iHudModel* HandModel(cInit* apInit, const char* asName);
/// The first light of the hud model asName while it is in the world, else null.
kes::iLight3D* HandModelLight(cInit* apInit, const char* asName);
/// Where hand slot 0 holds the hud model asName.
eHandModelHeld HandModelHeld(cInit* apInit, const char* asName);
/// Equips the hud model asName in hand slot 0, or (abX false) empties slot 0.
void PutHandModel(cInit* apInit, const char* asName, bool abX);

/// The flashlight in hand slot 0 (hud model "Flashlight"). Owned by the player; the check ray
/// of the enemy test reports here.
class cPlayerFlashLight : public kes::iPhysicsRayCallback {
 public:
  /// Loads "hud_object_flashlight.hud" into the player's hands.
  explicit cPlayerFlashLight(cInit* apInit);
  ~cPlayerFlashLight() override;

  /// Switching on with no power or while disabled only plays "item_flashlight_nopower".
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  /// Disabling switches the light off first.
  void SetDisabled(bool abX);
  bool IsDisabled() const { return mbDisabled; }

  /// Enemy check, power drain and flicker; afTimeStep in seconds.
  void Update(float afTimeStep);
  void Reset();
  void OnWorldLoad() {}
  void OnPostSceneDraw() {}

  /// Keeps the nearest colliding body that is not the player's own; always goes on.
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override;

  float GetFlickerCount() const { return mfFlickerCount; }
  float GetEnemyCheckCount() const { return mfEnemyCheckCount; }

 protected:
  // What the player's hands hold: the "Flashlight" hud model and its objects in the world.
  virtual eHandModelHeld ModelHeld();
  /// Equips the model in slot 0, or empties slot 0.
  virtual void PutModelInHand(bool abX);
  /// The model's first light and first billboard while it is in the world, else null.
  virtual kes::iLight3D* ModelLight();
  virtual kes::cBillboard* ModelBillboard();
  virtual kes::cMeshEntity* ModelEntity();
  /// The beam falls on the enemy, shone from avFrom.
  virtual void LightEnemy(iGameEnemy* apEnemy, const kes::cVector3f& avFrom);

 private:
  void CheckEnemies();
  void Flicker(float afTimeStep);
  void PlayGui(const char* asName);

  bool mbActive = false;
  bool mbDisabled = false;
  float mfFlickerCount = 0;     // seconds to the next flicker change
  float mfEnemyCheckCount = 0;  // seconds gathered toward the next enemy check
  float mfClosestHitDist = 10000;
  kes::cPhysicsBodyRef mpClosestHitBody;
  cInit* mpInit;
};
