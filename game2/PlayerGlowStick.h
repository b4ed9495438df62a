#pragma once
// The glow stick: equips and puts away its hud model, nothing more.

class cInit;

/// The glow stick in hand slot 0 (hud model "Glowstick"). Owned by the player.
class cPlayerGlowStick {
 public:
  /// Loads "hud_object_glowstick.hud" into the player's hands.
  explicit cPlayerGlowStick(cInit* apInit);
  ~cPlayerGlowStick();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  void Update(float afTimeStep) { (void)afTimeStep; }
  void Reset() { mbActive = false; }
  void OnWorldLoad() {}
  void Destroy() {}

 private:
  bool mbActive = false;
  cInit* mpInit;
};
