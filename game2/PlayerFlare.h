#pragma once
// The flare: burns for a configured time with a pulsing light that dims in its last 30
// seconds, and is thrown into the world when put away or burnt out.

#include "PlayerFlashLight.h"

namespace kes {
class iLight3D;
}

class cInit;

/// The flare in hand slot 0 (hud model "Flare"). Owned by the player.
class cPlayerFlare {
 public:
  /// Loads "hud_object_flare.hud" into the player's hands and reads "Items"/"FlareGlowTime".
  explicit cPlayerFlare(cInit* apInit);
  virtual ~cPlayerFlare();

  cPlayerFlare(const cPlayerFlare&) = delete;
  cPlayerFlare& operator=(const cPlayerFlare&) = delete;

  /// On lights a fresh flare (the glow time starts again), putting away the other lights and
  /// a held weapon or throwable; off throws a lit one from "items_flare_thrown.ent" into the
  /// current map (cPlayerThrower).
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  /// Burn and pulse; afTimeStep in seconds. The glow time stands still while a full-screen
  /// interface is open.
  void Update(float afTimeStep);
  void Reset();
  /// The hud model's light is made anew with each map.
  void OnWorldLoad() { mpLight = nullptr; }

  /// Glow time left in seconds; the player's save record carries it between maps and sets it
  /// after lighting a loaded flare.
  float GetTime() const { return mfTime; }
  void SetTime(float afX) { mfTime = afX; }
  kes::iLight3D* GetLight() const { return mpLight; }
  float GetLightRadius() const { return mfLightRadius; }
  float GetRadiusMul() const { return mfRadiusMul; }

 protected:
  // What the player's hands hold of the "Flare" hud model.
  virtual eHandModelHeld ModelHeld();
  /// Equips the model in slot 0, or empties slot 0.
  virtual void PutModelInHand(bool abX);
  /// The model's first light while it is in the world, else null.
  virtual kes::iLight3D* ModelLight();

 private:
  /// "Items"/"FlareGlowTime", 1 when missing or not a number.
  float ReadGlowTime();
  /// Sends the thrown flare off, its light as weak as the time left makes it.
  void Throw();

  bool mbActive = false;
  float mfTime = 1;  // seconds
  kes::iLight3D* mpLight = nullptr;  // owned by the hud model's world objects
  float mfMaxLightRadius = 0;
  float mfLightRadius = 0;
  float mfRadiusMul = 1;
  float mfRadiusMulSpeed = 0.88f;  // per second; the sign gives the direction
  cInit* mpInit;
};
