#pragma once
// The glow stick: equips and puts away its hud model, nothing more.

#include "PlayerFlashLight.h"

class cInit;

/// The glow stick in hand slot 0 (hud model "Glowstick"). Owned by the player.
class cPlayerGlowStick {
 public:
  /// Loads "hud_object_glowstick.hud" into the player's hands.
  explicit cPlayerGlowStick(cInit* apInit);
  virtual ~cPlayerGlowStick();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  void Update(float afTimeStep) { (void)afTimeStep; }
  void Reset() { mbActive = false; }
  void OnWorldLoad() {}
  void Destroy() {}

 protected:
  // What the player's hands hold of the "Glowstick" hud model.
  virtual eHandModelHeld ModelHeld();
  /// Equips the model in slot 0, or empties slot 0.
  virtual void PutModelInHand(bool abX);

 private:
  bool mbActive = false;
  cInit* mpInit;
};
