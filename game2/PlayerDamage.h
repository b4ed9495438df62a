#pragma once
// The effect of a hit on the player: a coloured splash by kind, a jolt of the view that dies
// away, a motion trail and a stop of the body.

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
class cRendererPostEffects;
}  // namespace kes

class cInit;

/// Loads one of the player's screen images with the drawer; a missing image (named in the log
/// by the image manager) gives null, which the drawer skips, instead of ending the game.
kes::cGfxObject* CreatePlayerGfx(cInit* apInit, const char* asFile, const char* asMaterial);

/// How a hit is shown.
enum ePlayerDamageType : int {
  ePlayerDamageType_BloodSplash = 0,
  ePlayerDamageType_Ice = 1,
  ePlayerDamageType_Poison = 2,
  ePlayerDamageType_LastEnum = 3
};

/// One hit effect at a time, started by the player's damage and updated and drawn by the player.
class cPlayerDamage {
 public:
  explicit cPlayerDamage(cInit* apInit);
  ~cPlayerDamage();

  cPlayerDamage(const cPlayerDamage&) = delete;
  cPlayerDamage& operator=(const cPlayerDamage&) = delete;

  /// Starts a hit of size afSize (0.5 to 4; bigger jolts harder and longer). A hit while one
  /// runs is ignored. An unknown kind is shown as a blood splash.
  void Start(float afSize, ePlayerDamageType aType);
  /// Overlay, jolt and image trail; afTimeStep in seconds.
  void Update(float afTimeStep);
  /// The overlay of the current kind, full screen at depth 3.
  void Draw();

  bool IsActive() const { return mbActive; }
  float GetAlpha() const { return mfAlpha; }
  float GetYawSpeed() const { return mfYawSpeed; }
  float GetPitchSpeed() const { return mfPitchSpeed; }
  ePlayerDamageType GetType() const { return mType; }

 private:
  /// The image trail is left to the fear filter while that runs.
  bool TrailIsOurs();

  bool mbActive = false;
  float mfAlpha = 0;
  float mfAlphaAdd = 0;  // per second
  float mfKickDecayBase = 17;
  float mfYawSpeed = 0;    // radians per second
  float mfPitchSpeed = 0;  // radians per second
  float mfSize = 1;
  kes::cGfxObject* mvHitGfx[ePlayerDamageType_LastEnum] = {};
  ePlayerDamageType mType = ePlayerDamageType_BloodSplash;
  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer = nullptr;
  kes::cRendererPostEffects* mpPostEffects = nullptr;
};
