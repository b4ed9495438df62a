#pragma once
// The player's death: lights and hand models put away, music and ear ring stopped, the camera
// sinks and rolls, the death menu opens and the screen fades out.

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
class cRendererPostEffects;
}  // namespace kes

class cInit;

/// Started when the player's health reaches 0; the player's IsDead answers IsActive.
class cPlayerDeath {
 public:
  explicit cPlayerDeath(cInit* apInit);
  virtual ~cPlayerDeath();

  cPlayerDeath(const cPlayerDeath&) = delete;
  cPlayerDeath& operator=(const cPlayerDeath&) = delete;

  /// Starts dying; ignored while already dying or dead.
  void Start();
  /// Camera sink and roll, death menu, fades; afTimeStep in seconds.
  void Update(float afTimeStep);
  /// The fade image (depth 4) and the black image (depth 5).
  void Draw();
  /// Alive again: not active, no camera offset or roll, image trail off.
  void Reset();

  bool IsActive() const { return mbActive; }
  /// Camera height offset while dying, 0 down to -1.3 (-0.7 crouched); added by the player.
  float GetHeightOffset() const { return mfHeightOffset; }
  /// Camera roll while dying, radians.
  float GetRoll() const { return mfRoll; }
  /// The camera has reached its lowest point.
  bool IsEnd() const { return mbEnd; }
  float GetFadeAlpha() const { return mfFadeAlpha; }
  float GetBlackAlpha() const { return mfBlackAlpha; }

 protected:
  /// Empties both hand slots: slot 0, then slot 1.
  virtual void EmptyHands();

 private:
  bool mbActive = false;
  float mfHeightOffset = 0;
  float mfRoll = 0;
  float mfMinHeightOffset = -1.3f;
  kes::cGfxObject* mpFadeGfx = nullptr;
  kes::cGfxObject* mpBlackGfx = nullptr;
  bool mbEnd = false;
  float mfFadeAlpha = 0;
  float mfBlackAlpha = 0;
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer = nullptr;
  kes::cRendererPostEffects* mpPostEffects = nullptr;
};
