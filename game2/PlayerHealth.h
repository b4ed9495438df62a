#pragma once
// The player's health effects: oxygen under water, the low-oxygen and hurt overlays, the
// heartbeat with its slow-down at low health, and regeneration by difficulty.

namespace kes {
class cGraphicsDrawer;
class cGfxObject;
}  // namespace kes

class cInit;

/// Turns the player's health and oxygen into overlays, sounds and speed; updated once per
/// player update and drawn in the player's draw hook. Owned by the player.
class cPlayerHealth {
 public:
  explicit cPlayerHealth(cInit* apInit);
  virtual ~cPlayerHealth();

  cPlayerHealth(const cPlayerHealth&) = delete;
  cPlayerHealth& operator=(const cPlayerHealth&) = delete;

  /// Part of the player's reset; nothing the effects read is changed.
  void Reset();
  /// Oxygen, low-oxygen pulse, hurt overlay, heartbeat and regeneration; afTimeStep in seconds.
  void Update(float afTimeStep);
  /// The low-oxygen overlay, then the hurt overlay, full screen at depth 50.
  void Draw();

  float GetAlpha() const { return mfAlpha; }
  float GetAlphaMul() const { return mfAlphaMul; }
  float GetTimeCount() const { return mfTimeCount; }
  float GetLowOxygenAlpha() const { return mfLowOxygenAlpha; }
  /// 0 while the low-oxygen overlay is off.
  float GetLowOxygenSpeed() const { return mfLowOxygenSpeed; }

 protected:
  /// The head is under water: the screen's underwater effect is on.
  virtual bool HeadUnderWater();

 private:
  void PlayGui(const char* asName, float afVolume);

  cInit* mpInit;
  kes::cGraphicsDrawer* mpDrawer = nullptr;

  float mfTimeCount = 0;  // seconds until the next heartbeat check
  float mfAlpha = 0;
  float mfAlphaAdd = 0;  // per second
  float mfAlphaMul = 0;
  float mfLowOxygenAlpha = 0;
  float mfLowOxygenSpeed = 0;
  float mfLowOxygenDir = 1;

  kes::cGfxObject* mpDamageGfx = nullptr;
  kes::cGfxObject* mpLowOxygenGfx = nullptr;
};
