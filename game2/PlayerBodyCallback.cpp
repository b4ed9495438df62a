/*
 * Turns the player's landings into a footstep, fall damage and sounds. The constructor reads three
 * fall levels from the tuning, and OnHitGround compares the landing's vertical speed with them.
 * The step and the landed mark come first, so they still happen when water or the player's
 * no-fall-damage setting rules out the rest.
 */
#include "PlayerBodyCallback.h"

#include "Init.h"
#include "Player.h"
#include "PlayerTuning.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "sound/SoundEntity.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace {
// Landing speeds that play a step: after a jump, and in any other movement state.
constexpr float kJumpStepSpeed = -3.5f;
constexpr float kFallStepSpeed = -8.5f;
// The landing sound sits this far above the feet.
constexpr float kHitGroundSoundAboveFeet = 0.2f;
}  // namespace

cPlayerBodyCallback::cPlayerBodyCallback(cPlayer* apPlayer) : mpPlayer(apPlayer) {
  cPlayerTuning tuning(mpPlayer->GetInit()->mpGameConfig);
  mfMinFallSpeed = tuning.GetFloat("Player", "FallSpeed_Min", 0);
  mfMinFallDamage = tuning.GetPositive("Player", "FallDamage_Min", 0);
  msMinFallSound = tuning.GetString("Player", "FallSound_Min", "");
  mfMedFallSpeed = tuning.GetFloat("Player", "FallSpeed_Med", 0);
  mfMedFallDamage = tuning.GetPositive("Player", "FallDamage_Med", 0);
  msMedFallSound = tuning.GetString("Player", "FallSound_Med", "");
  mfMaxFallSpeed = tuning.GetFloat("Player", "FallSpeed_Max", 0);
  mfMaxFallDamage = tuning.GetPositive("Player", "FallDamage_Max", 0);
  msMaxFallSound = tuning.GetString("Player", "FallSound_Max", "");
}

void cPlayerBodyCallback::OnHitGround(kes::iCharacterBody* apCharBody, const kes::cVector3f& avVel) {
  const float fVelY = avVel.y;
  if (mpPlayer->GetMoveState() == ePlayerMoveState_Jump) {
    // In a jump, downward contact at whatever speed marks the landing, but the step needs more: at
    // -2 only the mark is set, at -5 both happen. Contact at zero or upward speed leaves the mark
    // alone.
    if (fVelY < 0) {
      if (fVelY < kJumpStepSpeed) mpPlayer->FootStep(1.0f, "run", true);
      mpPlayer->SetJumpLanded(true);
    }
  } else if (fVelY < kFallStepSpeed) {
    mpPlayer->FootStep(1.0f, "run", true);
  }

  if (mpPlayer->GetNoFallDamage()) return;
  // Water breaks the fall: a body that lands while a liquid area holds it (its buoyancy mark)
  // or while the player swims takes no fall damage.
  kes::iPhysicsBody* pBody = apCharBody ? apCharBody->GetBody() : nullptr;
  if ((pBody && pBody->GetBuoyancy().mbActive) || mpPlayer->IsUnderWater()) return;
  float fDamage = 0;
  float fVolume = 0;
  const kes::tString* pSound = nullptr;
  // The heaviest level is tested first, because a speed below its limit is below the lighter ones
  // too. With limits of -10, -20 and -30, a landing at -25 fails the first test and takes the
  // medium level; one at exactly -10 matches none and returns.
  if (fVelY < mfMaxFallSpeed) {
    fDamage = mfMaxFallDamage;
    fVolume = 1.0f;
    pSound = &msMaxFallSound;
  } else if (fVelY < mfMedFallSpeed) {
    fDamage = mfMedFallDamage;
    fVolume = 0.75f;
    pSound = &msMedFallSound;
  } else if (fVelY < mfMinFallSpeed) {
    fDamage = mfMinFallDamage;
    fVolume = 0.5f;
    pSound = &msMinFallSound;
  } else {
    return;
  }

  mpPlayer->Damage(fDamage, ePlayerDamageType_BloodSplash);
  kes::cGame* pGame = mpPlayer->GetInit()->mpGame;
  if (pGame == nullptr) return;
  pGame->GetSound()->GetSoundHandler()->PlayGui("player_fall_damage", false, fVolume);

  kes::cWorld3D* pWorld = pGame->GetScene()->GetWorld3D();
  // A level with an empty sound name has still dealt its damage and played the GUI sound by now.
  if (pSound->empty() || pWorld == nullptr) return;
  if (kes::cSoundEntity* pEntity = pWorld->CreateSoundEntity("HitGround", *pSound, true)) {
    // For a body 1.8 high the sound goes 0.9 - 0.2 = 0.7 below the body's position.
    pEntity->SetPosition(apCharBody->GetPosition() -
                         kes::cVector3f(0, apCharBody->GetSize().y / 2 - kHitGroundSoundAboveFeet, 0));
  }
}

void cPlayerBodyCallback::OnGravityCollide(kes::iCharacterBody* apCharBody, kes::iPhysicsBody* apCollideBody,
                                           kes::cCollideData* apCollideData) {
  (void)apCharBody;
  (void)apCollideBody;
  (void)apCollideData;
}
