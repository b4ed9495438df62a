#pragma once
// What the game entities read of the player (its pick, its state, its interaction settings) and
// what they ask of the player and the interface modules (state changes, subtitles, messages,
// the save effect, ear ringing, splash damage), gathered in one place. The player and those
// modules fill and serve it; until they do, the link keeps the values and the requests itself,
// so that the entities work and can be driven and checked on their own.

#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class iPhysicsBody;
}

class cInit;
class iGameEntity;

/// The player states the entities switch between (the player's ePlayerState values).
enum eEntityPlayerState {
  eEntityPlayerState_Normal = 0,
  eEntityPlayerState_Push = 1,
  eEntityPlayerState_Move = 2,
  eEntityPlayerState_InteractMode = 3,
  eEntityPlayerState_Grab = 6,
};

/// The crosshairs the entities choose (the player's eCrossHairState values).
enum eEntityCrossHair {
  eEntityCrossHair_Inactive = 0,
  eEntityCrossHair_Active = 1,
  eEntityCrossHair_Invalid = 2,
  eEntityCrossHair_Grab = 3,
  eEntityCrossHair_Examine = 4,
  eEntityCrossHair_Pointer = 5,
  eEntityCrossHair_Item = 6,
  eEntityCrossHair_DoorLink = 7,
  eEntityCrossHair_PickUp = 8,
  eEntityCrossHair_Ladder = 9,
  eEntityCrossHair_None = 10,
};

/// The settings an entity writes before it hands a body to the push, move or grab state; each
/// hand-over writes only its own row, the others keep their last values.
struct cEntityInteractSettings {
  bool mbPickAtPoint = false;
  bool mbRotateWithPlayer = true;
  bool mbUseNormalMass = false;
  float mfGrabMassMul = 1;
  bool mbCanBeThrown = true;
  bool mbCanBePulled = true;
  float mfForwardUpMul = 1;
  float mfForwardRightMul = 1;
  float mfUpMul = 1;
  float mfRightMul = 1;
};

/// A splash of damage asked for by a breaking object (radius and distances in world units).
struct cEntitySplashDamage {
  kes::cVector3f mvPos;
  float mfRadius = 0;
  float mfMinDamage = 0, mfMaxDamage = 0;
  float mfMinForce = 0, mfMaxForce = 0;
  float mfMaxImpulse = 0;
  int mlTargets = 0;
  float mfMinMass = 0;
  int mlStrength = 0;
};

class cGameEntityPlayerLink {
 public:
  //------------------------------------------------------------------------------------
  // The player's side, read by the entities

  /// The body under the pick ray and the distance from the player to the picked point.
  kes::iPhysicsBody* mpPickedBody = nullptr;
  float mfPickedDist = 0;
  /// The player's state, an eEntityPlayerState value (others are the player's own).
  int mState = eEntityPlayerState_Normal;
  /// The body the push, move or grab state works on.
  kes::iPhysicsBody* mpInteractBody = nullptr;
  float mfCurrentMaxInteractDist = 0;
  /// An eEntityCrossHair value.
  int mCrossHairState = eEntityCrossHair_None;
  cEntityInteractSettings mSettings;
  /// The camera's world position when the player has no camera.
  kes::cVector3f mvCameraPos;
  /// The player's camera position, for distance tests.
  kes::cVector3f GetCameraPos(cInit* apInit) const;

  //------------------------------------------------------------------------------------
  // Requests

  /// Switches the player's state; leaving push, move or grab forgets the interact body.
  void ChangeState(int alState);
  /// True while the player pushes, moves or grabs a body.
  bool IsHoldingBody() const;
  /// A subtitle for afTime seconds.
  void ShowSubTitle(const kes::tWString& asText, float afTime);
  /// A message for the message handler, which shows it and puts the player into the message state.
  void AddMessage(const kes::tWString& asText);
  /// The save effect's normal save at avPos; it sets the area's use flag.
  void StartSave(const kes::cVector3f& avPos);
  void StartEarRing(float afTime);
  void CreateSplashDamage(const cEntitySplashDamage& aSplash);
  /// Damage to the player, shown as alType (0 blood splash, 1 ice, 2 poison).
  void DamagePlayer(float afDamage, int alType);
  /// Called with an entity on its way out: the player's collide scripts against it go, and the
  /// pick and interact bodies it owned are forgotten.
  void ForgetEntity(iGameEntity* apEntity);

  /// What was asked for, in order, for the modules that pick it up (and for checks).
  std::vector<kes::tWString> mvSubTitles;
  std::vector<kes::tWString> mvMessages;
  std::vector<kes::cVector3f> mvSaves;
  std::vector<float> mvEarRings;
  std::vector<cEntitySplashDamage> mvSplashes;
  std::vector<int> mvStateChanges;
  std::vector<float> mvPlayerDamages;

  /// Back to no pick, the normal state and no requests.
  void Reset();
};

/// The link of the game the root runs; the player and the interface modules fill and serve it.
cGameEntityPlayerLink* GetEntityPlayerLink(cInit* apInit);
