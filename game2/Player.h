#pragma once
// Stand-in for the player until the player's own module exists: a character body in the map's
// physics world carrying the scene camera, placed at start positions, walked and turned by the
// button handler. No player states, items, health, sounds or collide scripts yet.

#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class iCharacterBody;
class cCamera3D;
}  // namespace kes

class cInit;
class cSavedWorld;

class cPlayer : public kes::iUpdateable {
 public:
  /// Makes the scene's camera and reads the player's settings and tuning.
  explicit cPlayer(cInit* apInit);
  /// Writes the player's debug settings back into the root's settings.
  ~cPlayer();

  kes::iCharacterBody* GetCharacterBody() { return mpCharBody; }
  kes::cCamera3D* GetCamera() { return mpCamera; }

  void AddSaveData(cSavedWorld* apSavedWorld);
  void LoadSaveData(cSavedWorld* apSavedWorld);

  void AddYaw(float afVal);
  void AddPitch(float afVal);
  void MoveForwards(float afMul, float afTimeStep);
  void MoveSideways(float afMul, float afTimeStep);
  void Lean(float afMul, float afTimeStep);
  void Jump();
  void SetJumpButtonDown(bool abX);

  void FootStep();
  bool IsDead() { return false; }
  /// An inactive player takes no input and does not move.
  void SetActive(bool abActive) { mbActive = abActive; }
  bool IsActive() { return mbActive; }
  /// The current player state as an ePlayerState value; 5 is the message state.
  int GetState() { return 0; }

  /// Drops the character body of the map being left.
  void OnWorldExit();
  /// Makes the character body in the current world's physics world, carrying the camera.
  void OnWorldLoad();
  void ClearCollideScripts();
  /// Places the body and turns the camera as the start position of that name says (the
  /// world's first one, with a warning, when there is none of that name).
  void SetStartPos(const kes::tString& asName);

  /// Keeps the camera with the body.
  void Update(float afTimeStep) override;
  /// A new game: active again, no body (the map handler destroys the worlds).
  void Reset() override;

  void StartFlashLightButton() {}
  void StartGlowStickButton() {}
  void StartInventory();
  void StartInventoryShortCut(int alNum);
  void StartRun() {}
  void StopRun() {}
  void StartCrouch() {}
  void StopCrouch() {}
  void StartInteractMode() {}
  void StartInteract() {}
  void StopInteract() {}
  void StartExamine() {}
  void StopExamine() {}
  void StartHolster() {}
  void StartRotate() {}
  void StopRotate() {}

 private:
  cInit* mpInit;
  kes::iCharacterBody* mpCharBody = nullptr;
  kes::cCamera3D* mpCamera = nullptr;
  bool mbActive = true;
  bool mbJumpButtonDown = false;
  bool mbShowHealth = false;
  bool mbShowSoundsPlaying = false;

  float mfLookSpeed = 1;
  kes::cVector3f mvSize = kes::cVector3f(1, 1, 1);
  float mfCameraHeightAdd = 0;
  float mfMass = 1;
  float mfJumpSpeed = 0;
  float mfMaxPushMass = 1;
  float mfPushForce = 1;
  float mfMaxStepSize = 0;
  float mfStepClimbSpeed = 0;
  float mfGroundFriction = 0;
  float mfAirFriction = 0;
  float mfForwardSpeed = 0;
  float mfBackwardSpeed = 0;
  float mfSidewaySpeed = 0;
  float mfForwardAcc = 0;
  float mfForwardDeacc = 0;
  float mfSidewayAcc = 0;
  float mfSidewayDeacc = 0;
};
