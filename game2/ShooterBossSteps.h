#pragma once
// What the shooter's bosses share: their start, their death, and the steps of the state
// machines of the two that have one.

#include "system/String.h"

class cShooterEnemy;

namespace shooterboss {

/// The states of the bosses' state machines; each boss uses its own subset.
enum eBossState : int {
  eBossState_Entering = 0,
  eBossState_Swaying = 1,
  eBossState_Charging = 2,
  eBossState_Streaming = 3,
  eBossState_Diving = 4,
  eBossState_Spawning = 5,
};

/// The boss's image, health, points and start: sinking, behind the ordinary enemies.
void SetUpBoss(cShooterEnemy* apBoss, const kes::tString& asImage, float afHealth, int alPoints);
/// The big explosion and its sound.
void BigDestroy(cShooterEnemy* apBoss);
/// Entering: sinks until below the line, then stops there and starts swaying.
void EnterStep(cShooterEnemy* apBoss, int& alState);
void SwayStep(cShooterEnemy* apBoss);
/// Charging: rises back above the line, follows the ship sideways and sheds sparks.
void ChargeStep(cShooterEnemy* apBoss);
/// Streaming: sits at the ship's x.
void FollowStep(cShooterEnemy* apBoss);
/// One bullet of the stream when its interval is up.
void StreamStep(cShooterEnemy* apBoss, float& afRapidCount, float afTimeStep);
/// The next state, with the state clock back at 0.
void ChangeState(cShooterEnemy* apBoss, int& alState, int alNext);

}  // namespace shooterboss
