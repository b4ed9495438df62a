/*
 * Turns the player's oxygen and health into two pulsing overlays, sounds and a speed factor.
 * Update changes oxygen first, then runs the low-oxygen pulse, and only for a living player the
 * heartbeat and regeneration. Draw merely shows the alphas Update left behind.
 */
#include "PlayerHealth.h"

#include "Init.h"
#include "Player.h"
#include "PlayerDamage.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace {
/// Oxygen lost per second under water and regained above it (oxygen 0 to 100).
constexpr float kOxygenLoss = 3;
constexpr float kOxygenGain = 20;

/// One row of the heartbeat table: health above afAbove gives these effects.
struct cHeartbeatLevel {
  // Rows run from high to low and the first one that health lies above counts: 30 takes the row of
  // 25, with the next check in 1.7 s, speed 0.8 and volume 0.5.
  float mfAbove;
  float mfNextCheck;  // seconds
  float mfSpeedMul;
  float mfAlphaMul;  // also the heartbeat's volume
};
/// Exactly 50 already beats: only above 50 is the heart calm.
constexpr cHeartbeatLevel kHeartbeatLevels[] = {
    {50, 0, 1, 0},
    {25, 1.7f, 0.8f, 0.5f},
    {10, 1.0f, 0.6f, 0.75f},
    {-1e30f, 0.7f, 0.4f, 1.0f},
};

/// Health regained per second by difficulty: easy, normal, hard.
constexpr float kRegeneration[] = {1.4f, 0.4f, 0.14f};
}  // namespace

cPlayerHealth::cPlayerHealth(cInit* apInit) : mpInit(apInit) {
  if (mpInit->mpGame == nullptr) return;
  mpDrawer = mpInit->mpGame->GetGraphics()->GetDrawer();
  mpDamageGfx = CreatePlayerGfx(mpInit, "player_hurt.bmp", "diffalpha2d");
  mpLowOxygenGfx = CreatePlayerGfx(mpInit, "player_lowoxygen.bmp", "diffalpha2d");
}

cPlayerHealth::~cPlayerHealth() {
  // Without a game there is no drawer and no image was created.
  if (mpDrawer == nullptr) return;
  mpDrawer->DestroyGfxObject(mpDamageGfx);
  mpDrawer->DestroyGfxObject(mpLowOxygenGfx);
}

void cPlayerHealth::Reset() {}

bool cPlayerHealth::HeadUnderWater() { return mpInit->mpPlayer->IsHeadUnderWater(); }

void cPlayerHealth::PlayGui(const char* asName, float afVolume) {
  if (mpInit->mpGame == nullptr) return;
  mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, false, afVolume);
}

void cPlayerHealth::Update(float afTimeStep) {
  cPlayer* pPlayer = mpInit->mpPlayer;
  bool bUnderWater = HeadUnderWater();

  if (bUnderWater) {
    pPlayer->AddOxygen(-kOxygenLoss * afTimeStep);
    float fOxygen = pPlayer->GetOxygen();
    // From 50 upwards the speed is left alone, so a pulse starts only below 50 and quickens below
    // 25 and 10.
    if (fOxygen > 0) {
      if (fOxygen < 10)
        mfLowOxygenSpeed = 2.4f;
      else if (fOxygen < 25)
        mfLowOxygenSpeed = 1.8f;
      else if (fOxygen < 50)
        mfLowOxygenSpeed = 1.0f;
    }
  } else {
    pPlayer->AddOxygen(kOxygenGain * afTimeStep);
    // Out of the water a running pulse is sent down at 3 per second, gone within a third of a
    // second.
    if (mfLowOxygenSpeed > 0) {
      mfLowOxygenSpeed = 3;
      mfLowOxygenDir = -1;
    }
  }

  // Set before the health test below, so drowning takes the path of a dead player.
  if (pPlayer->GetOxygen() <= 0) pPlayer->SetHealth(0);

  if (mfLowOxygenSpeed > 0) {
    mfLowOxygenAlpha += mfLowOxygenSpeed * afTimeStep * mfLowOxygenDir;
    if (mfLowOxygenDir < 0 && mfLowOxygenAlpha < 0) {
      mfLowOxygenAlpha = 0;
      mfLowOxygenDir = 1;
      float fOxygen = pPlayer->GetOxygen();
      // A pulse stops only at its dark end, so the overlay does not vanish at once.
      if (fOxygen > 50 || fOxygen <= 0 || !bUnderWater) mfLowOxygenSpeed = 0;
    } else if (mfLowOxygenDir > 0 && mfLowOxygenAlpha > 1) {
      mfLowOxygenAlpha = 1;
      mfLowOxygenDir = -1;
      PlayGui("water_no_air", 1);
    }
  }

  if (pPlayer->GetHealth() <= 0) {
    // Fades from full in half a second; heartbeat and regeneration are skipped.
    mfAlpha -= 2 * afTimeStep;
    return;
  }

  mfAlpha += mfAlphaAdd * afTimeStep;
  if (mfAlphaAdd < 0 && mfAlpha < 0) mfAlpha = 0;
  // A beat rises at 3.5 per second, about 0.29 s, then falls at 1.5.
  if (mfAlphaAdd > 0 && mfAlpha >= 1) {
    mfAlpha = 1;
    mfAlphaAdd = -1.5f;
  }

  if (mfTimeCount > 0) {
    mfTimeCount -= afTimeStep;
  } else {
    float fHealth = pPlayer->GetHealth();
    for (const cHeartbeatLevel& level : kHeartbeatLevels) {
      if (fHealth <= level.mfAbove) continue;
      // The calm row gives 0, so health above 50 is checked again in every update.
      mfTimeCount = level.mfNextCheck;
      mfAlphaMul = level.mfAlphaMul;
      pPlayer->SetHealthSpeedMul(level.mfSpeedMul);
      if (level.mfAlphaMul > 0) {
        PlayGui("player_heartbeat", level.mfAlphaMul);
        mfAlphaAdd = 3.5f;
      }
      break;
    }
  }

  int lDifficulty = static_cast<int>(mpInit->mDifficulty);
  // The range test guards the table; on normal, 10 points take 10 / 0.4 = 25 s.
  if (lDifficulty >= 0 && lDifficulty < 3) pPlayer->AddHealth(kRegeneration[lDifficulty] * afTimeStep);
}

void cPlayerHealth::Draw() {
  if (mpDrawer == nullptr) return;
  if (mfLowOxygenAlpha > 0) {
    mpDrawer->DrawGfxObject(mpLowOxygenGfx, kes::cVector3f(0, 0, 50), kes::cVector2f(800, 600),
                            kes::cColor(1, mfLowOxygenAlpha * 0.6f));
  }
  if (mfAlpha > 0) {
    mpDrawer->DrawGfxObject(mpDamageGfx, kes::cVector3f(0, 0, 50), kes::cVector2f(800, 600),
                            kes::cColor(1, mfAlpha * mfAlphaMul));
  }
}
