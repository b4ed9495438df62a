#pragma once
// Told by the player's character body when it lands: plays the landing step, deals fall
// damage by three configured levels and places a landing sound in the world.

#include "physics/CharacterBody.h"
#include "system/String.h"

class cPlayer;

class cPlayerBodyCallback : public kes::iCharacterBodyCallback {
 public:
  /// Reads the fall levels from "Player" in the game tuning file.
  explicit cPlayerBodyCallback(cPlayer* apPlayer);

  /// avVel: the body's velocity just before the contact (y negative when falling).
  void OnHitGround(kes::iCharacterBody* apCharBody, const kes::cVector3f& avVel) override;
  void OnGravityCollide(kes::iCharacterBody* apCharBody, kes::iPhysicsBody* apCollideBody,
                        kes::cCollideData* apCollideData) override;

  /// Landing speeds (negative: downwards) below which each level applies, its damage and the
  /// sound entity file of its landing; the heavy level's speed is the lowest.
  float mfMinFallSpeed;
  float mfMinFallDamage;
  kes::tString msMinFallSound;
  float mfMedFallSpeed;
  float mfMedFallDamage;
  kes::tString msMedFallSound;
  float mfMaxFallSpeed;
  float mfMaxFallDamage;
  kes::tString msMaxFallSound;

 private:
  cPlayer* mpPlayer;
};
