/*
 * Plays the player's death: the view sinks and tilts, then the screen fades and the death menu is
 * asked for. Start closes open screens, empties the hands and resets the animation values, Update
 * advances them in two stages split by mbEnd, and Draw turns the two alphas into full-screen
 * images. Reset ends the effect and releases the image trail that Start switched on.
 */
#include "PlayerDeath.h"

#include "DeathMenu.h"
#include "GameMusicHandler.h"
#include "Init.h"
#include "Inventory.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "PlayerDamage.h"
#include "PlayerEarRing.h"
#include "PlayerFlare.h"
#include "PlayerFlashLight.h"
#include "PlayerHands.h"
#include "PlayerGlowStick.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/RendererPostEffects.h"
#include "math/Math.h"
#include "scene/Camera3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace {
/// Lowest camera offset standing and crouched.
constexpr float kMinHeightStanding = -1.3f;
constexpr float kMinHeightCrouched = -0.7f;
/// Camera sink per second.
constexpr float kSinkSpeed = 0.95f;
/// Music levels stopped at death and the fade they get.
constexpr int kMusicLevels = 11;
constexpr float kMusicFade = 0.2f;
}  // namespace

cPlayerDeath::cPlayerDeath(cInit* apInit) : mpInit(apInit) {
  if (mpInit->mpGame == nullptr) return;
  kes::cGraphics* pGraphics = mpInit->mpGame->GetGraphics();
  mpDrawer = pGraphics->GetDrawer();
  mpPostEffects = pGraphics->GetRendererPostEffects();
  mpFadeGfx = CreatePlayerGfx(mpInit, "player_death_fade.bmp", "smoke2d");
  mpBlackGfx = CreatePlayerGfx(mpInit, "player_death_black.bmp", "smoke2d");
}

cPlayerDeath::~cPlayerDeath() {
  if (mpDrawer == nullptr) return;
  mpDrawer->DestroyGfxObject(mpFadeGfx);
  mpDrawer->DestroyGfxObject(mpBlackGfx);
}

void cPlayerDeath::EmptyHands() {
  if (mpInit->mpPlayerHands == nullptr) return;
  mpInit->mpPlayerHands->SetCurrentModel(0, "");
  mpInit->mpPlayerHands->SetCurrentModel(1, "");
}

void cPlayerDeath::Start() {
  // A second call while dying would start the sinking and fading over from the beginning.
  if (mbActive) return;
  cPlayer* pPlayer = mpInit->mpPlayer;

  // The notebook first: closing it reopens the inventory it was opened from.
  if (mpInit->mpNotebook != nullptr && mpInit->mpNotebook->IsActive()) mpInit->mpNotebook->SetActive(false);
  if (mpInit->mpInventory != nullptr) mpInit->mpInventory->SetActive(false);
  if (mpInit->mpNumericalPanel != nullptr) mpInit->mpNumericalPanel->SetActive(false);

  // A burning flare is thrown, not put back.
  pPlayer->GetFlashLight()->SetActive(false);
  pPlayer->GetGlowStick()->SetActive(false);
  pPlayer->GetFlare()->SetActive(false);
  EmptyHands();

  pPlayer->ChangeState(ePlayerState_Normal);

  if (pPlayer->GetOxygen() <= 0 && mpInit->mpGame != nullptr)
    mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui("water_drown", false, 1);

  mfHeightOffset = 0;
  mfRoll = 0;
  // The lowest offset is fixed once here from the move state. Sinking at 0.95 per second takes
  // about 1.4 seconds standing and 0.7 crouched.
  mfMinHeightOffset =
      pPlayer->GetMoveState() == ePlayerMoveState_Crouch ? kMinHeightCrouched : kMinHeightStanding;
  mbActive = true;
  mbEnd = false;
  mfFadeAlpha = 0;
  mfBlackAlpha = 0;

  if (mpPostEffects != nullptr) {
    mpPostEffects->SetImageTrailActive(true);
    mpPostEffects->SetImageTrailAmount(0.7f);
  }

  pPlayer->GetEarRing()->Stop(false);

  if (mpInit->mpMusicHandler != nullptr) {
    for (int lLevel = 0; lLevel < kMusicLevels; ++lLevel) mpInit->mpMusicHandler->Stop(kMusicFade, lLevel);
  }
}

void cPlayerDeath::Update(float afTimeStep) {
  if (!mbActive) return;

  mfHeightOffset -= kSinkSpeed * afTimeStep;
  // The clamp puts the offset back on the limit, so each later update sinks below it again and
  // comes back in here.
  if (mfHeightOffset < mfMinHeightOffset) {
    mfHeightOffset = mfMinHeightOffset;
    mbEnd = true;
    // Asked again every update; the open menu ignores it.
    if (mpInit->mpDeathMenu != nullptr) mpInit->mpDeathMenu->SetActive(true);
  }

  mfRoll += kes::cMath::ToRad(40) * afTimeStep;
  // The tilt stops at 65 degrees, reached after about 1.6 seconds, so the view hits its lowest
  // point before it is fully tilted.
  if (mfRoll > kes::cMath::ToRad(65)) mfRoll = kes::cMath::ToRad(65);
  kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera();
  if (pCamera != nullptr) pCamera->AddRoll(mfRoll);

  // The fade waits for the sinking to end. It passes 0.6 after about 0.9 seconds, and only then
  // does the black start, needing a further 2.2 seconds or so to become full.
  if (mbEnd) {
    mfFadeAlpha += 0.7f * afTimeStep;
    if (mfFadeAlpha > 1) mfFadeAlpha = 1;
    if (mfFadeAlpha > 0.6f) {
      mfBlackAlpha += 0.45f * afTimeStep;
      if (mfBlackAlpha > 1) mfBlackAlpha = 1;
    }
  }
}

void cPlayerDeath::Draw() {
  if (!mbActive || mpDrawer == nullptr) return;
  // The fade image grows beyond the screen's edges as it strengthens.
  float fOffset = -400 * mfFadeAlpha - 200 * mfBlackAlpha;
  // The growth is twice the offset's size, which keeps the image centred on the 800 by 600 screen.
  // With the fade at 1 and the black at 0 it starts at -400 and measures 1600 by 1400; with both
  // at 1 it starts at -600 and measures 2000 by 1800.
  float fGrow = 800 * mfFadeAlpha + 400 * mfBlackAlpha;
  mpDrawer->DrawGfxObject(mpFadeGfx, kes::cVector3f(fOffset, fOffset, 4), kes::cVector2f(800 + fGrow, 600 + fGrow),
                          kes::cColor(mfFadeAlpha, 0));
  mpDrawer->DrawGfxObject(mpBlackGfx, kes::cVector3f(0, 0, 5), kes::cVector2f(800, 600), kes::cColor(mfBlackAlpha, 0));
}

void cPlayerDeath::Reset() {
  // Clearing this stops both Update and Draw. The alphas and mbEnd keep their old values until the
  // next Start clears them, and nothing is drawn from them in between.
  mbActive = false;
  mfHeightOffset = 0;
  mfRoll = 0;
  if (mpPostEffects != nullptr) mpPostEffects->SetImageTrailActive(false);
}
