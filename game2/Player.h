#pragma once
// Stand-in for the player until the player's own module exists: a character body in the map's
// physics world carrying the scene camera, moved and turned by the button handler.

#include "game/Updateable.h"
#include "system/String.h"

namespace kes {
class iCharacterBody;
class cCamera3D;
}  // namespace kes

class cInit;
class cSavedWorld;

class cPlayer : public kes::iUpdateable {
 public:
  explicit cPlayer(cInit* apInit);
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
  void SetActive(bool abActive) { mbActive = abActive; }
  bool IsActive() { return mbActive; }
  /// The current player state as an ePlayerState value; 5 is the message state.
  int GetState() { return 0; }

  void OnWorldExit();
  void OnWorldLoad();
  void ClearCollideScripts();
  void SetStartPos(const kes::tString& asName);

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
};
