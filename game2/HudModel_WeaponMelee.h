#pragma once
// A melee weapon held in the hands: the mouse winds it up into one of its attacks and swings
// it; part-way through the swing a box in front of the camera and a short ray hit enemies and
// bodies with damage, an impulse and a spin.

#include <vector>

#include "AttackHandler.h"
#include "HudModel.h"
#include "HudModelWeaponFile.h"

namespace kes {
class iPhysicsBody;
}  // namespace kes

enum eMeleeSwingState {
  eMeleeSwingState_Idle = 0,
  eMeleeSwingState_Ready = 1,
  eMeleeSwingState_Charging = 2,
  eMeleeSwingState_Charged = 3,
  eMeleeSwingState_Swinging = 4,
  eMeleeSwingState_Returning = 5,
};

class cHudModel_WeaponMelee : public iHudModel {
 public:
  /// asFile: the ".hud" file, named in load errors.
  explicit cHudModel_WeaponMelee(const kes::tString& asFile = "");

  void LoadData(TiXmlElement* apRoot) override;
  void ResetExtraData() override;
  bool UpdatePoseMatrix(kes::cMatrixf& a_mtxPose, float afTimeStep) override;
  void LoadExtraEntites() override;
  void DestroyExtraEntities() override;
  void PostSceneDraw() override;

  void OnAttackDown();
  void OnAttackUp();
  /// avMovement: x the yaw amount (right positive), y the pitch amount (down positive). True
  /// when the view may turn.
  bool OnMouseMove(const kes::cVector2f& avMovement);
  bool IsAttacking() const;

  /// The hit test of the current attack.
  void Attack();
  /// The current attack's damage, impulse and spin on one body (enemies excepted).
  void HitBody(kes::iPhysicsBody* apBody);

  eMeleeSwingState GetSwingState() const { return mSwingState; }
  int GetCurrentAttack() const { return mlCurrentAttack; }
  float GetSwingTime() const { return mfSwingTime; }
  const std::vector<cMeleeWeaponAttack>& GetAttacks() const { return mvAttacks; }

 private:
  /// Starts a movement from the current next pose (or a_mtxFrom) to a_mtxTo taking afLength
  /// seconds; a length of 0 or less completes it at the next step.
  void StartMove(eMeleeSwingState aState, const kes::cMatrixf& a_mtxFrom, const kes::cMatrixf& a_mtxTo, float afLength);
  void Release();
  bool IsSimple() const;
  bool InputHeld(const char* asAction) const;
  /// The hit box's matrix in front of the camera for attack aAttack.
  kes::cMatrixf BoxMatrix(const cMeleeWeaponAttack& aAttack);

  kes::tString msFile;

  bool mbDrawDebug = false;
  int mlCurrentAttack = 0;
  eMeleeSwingState mSwingState = eMeleeSwingState_Idle;
  float mfSwingTime = 0;
  kes::cMatrixf m_mtxPrevPose = kes::cMatrixf::Identity;
  kes::cMatrixf m_mtxNextPose = kes::cMatrixf::Identity;
  float mfSwingSpeed = 1;
  bool mbButtonDown = false;
  bool mbAttacked = false;
  cAttackRayCallback mRayCallback;
  std::vector<cMeleeWeaponAttack> mvAttacks;
};
