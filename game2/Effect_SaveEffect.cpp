/*
 * Runs two timed sequences as step machines over mlStep, with mbAutoSave telling Update which one
 * is current. Both raise mfFlashAlpha, call Save at a threshold and lower the wash again; the
 * save-point one also takes control from the player, narrows the camera and waits for messages.
 * NormalSave and AutoSave only set up state, so the saving itself happens in a later Update.
 * mbSaveFailed carries the result of Save to the later steps, where it decides which messages
 * appear.
 */
#include "Effect_SaveEffect.h"

#include <algorithm>

#include "EffectHandler.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/RendererPostEffects.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"

namespace {
/// Save files kept in each save folder.
constexpr int kMaxSaves = 10;
}  // namespace

cEffect_SaveEffect::cEffect_SaveEffect(cInit* apInit, kes::cGraphicsDrawer* apDrawer)
    : mpInit(apInit), mpDrawer(apDrawer), mpWhiteGfx(CreateEffectGfx(apInit, "effect_white.jpg", "diffalpha2d", false)) {}

cEffect_SaveEffect::~cEffect_SaveEffect() { mpDrawer->DestroyGfxObject(mpWhiteGfx); }

void cEffect_SaveEffect::NormalSave(const kes::cVector3f& avLookAtPos, cGameSaveArea* apArea) {
  cEffectTargets* pTargets = mpInit->mpEffectHandler->GetTargets();
  kes::cResources* pResources = mpInit->mpGame->GetResources();
  mpSaveArea = apArea;
  msMessage.clear();

  kes::tString sCat, sEntry;
  pTargets->SavePointMessage(apArea, &sCat, &sEntry);
  // The flashback sound is kept for the first use of a save point that has a message; a used one,
  // or one without a message, plays the plain save sound.
  if (!sCat.empty()) {
    msMessage = pResources->Translate(sCat, sEntry);
    PlayEffectSound(mpInit, pTargets->SavePointUsed(apArea) ? "horror_save" : "horror_flashback1", false);
  } else {
    PlayEffectSound(mpInit, "horror_save", false);
  }

  mvLookAtPos = avLookAtPos;
  mbActive = true;
  mfTime = 0;
  kes::cCamera3D* pCamera = mpInit->mpPlayer ? mpInit->mpPlayer->GetCamera() : nullptr;
  // Without a player there is no camera; the 0 stored then is never applied, because each SetFOV
  // call checks the camera first.
  mfStartFov = mfFov = pCamera ? pCamera->GetFOV() : 0;

  if (mpInit->mpPlayer) mpInit->mpPlayer->SetActive(false);
  pTargets->PlayerLookAt(true, avLookAtPos);

  if (kes::cRendererPostEffects* pPost = mpInit->mpGame->GetGraphics()->GetRendererPostEffects()) {
    pPost->SetImageTrailActive(true);
    pPost->SetImageTrailAmount(0.8f);
  }

  mfFlashAlpha = 0;
  mlStep = 0;
  mbAutoSave = false;
  mbSaveFailed = false;
}

void cEffect_SaveEffect::AutoSave() {
  // The save area, message and camera values stay as they were, since the auto-save steps read
  // none of them.
  mbActive = true;
  mfTime = 0;
  mfFlashAlpha = 0;
  mlStep = 0;
  mbAutoSave = true;
  mbSaveFailed = false;
}

bool cEffect_SaveEffect::Save(const kes::tWString& asFolder) {
  cEffectTargets* pTargets = mpInit->mpEffectHandler->GetTargets();
  mbSaveFailed = !pTargets->AutoSave(asFolder, kMaxSaves);
  if (mbSaveFailed) pTargets->AddMessage(mpInit->mpGame->GetResources()->Translate("Save", "SaveFailed"), false);
  return !mbSaveFailed;
}

void cEffect_SaveEffect::Update(float afTimeStep) {
  if (!mbActive) return;
  mfTime += afTimeStep;
  if (mbAutoSave)
    UpdateAutoSave(afTimeStep);
  else
    UpdateNormalSave(afTimeStep);
}

void cEffect_SaveEffect::UpdateNormalSave(float afTimeStep) {
  cEffectTargets* pTargets = mpInit->mpEffectHandler->GetTargets();
  kes::cCamera3D* pCamera = mpInit->mpPlayer ? mpInit->mpPlayer->GetCamera() : nullptr;
  switch (mlStep) {
    case 0:
      // At 0.5 per second the wash is full after 2 s, one second before the save.
      mfFlashAlpha = std::min(1.0f, mfFlashAlpha + 0.5f * afTimeStep);
      // Eases the view towards 0.2 rad at 1.3 per second.
      mfFov += (mfFov - 0.2f) * afTimeStep * -1.3f;
      if (pCamera) pCamera->SetFOV(mfFov);
      if (mfTime > 3) {
        // The wash is opaque white by now and covers the jump back to the starting view.
        if (pCamera) pCamera->SetFOV(mfStartFov);
        Save(L"spot");
        mlStep = 1;
      }
      break;
    case 1:
      // The save point's own message only on its first use, and only after a save.
      if (!mbSaveFailed && !msMessage.empty() && !pTargets->SavePointUsed(mpSaveArea))
        pTargets->AddMessage(msMessage, true);
      mlStep = 2;
      break;
    case 2:
      // Holds the wash at full until the queue is empty, which includes a failure message queued
      // by Save.
      if (!pTargets->MessagesQueued()) mlStep = 3;
      break;
    case 3:
      mfFlashAlpha -= 0.6f * afTimeStep;
      if (mfFlashAlpha < 0) {
        mfFlashAlpha = 0;
        mlStep = 4;
      }
      break;
    default:
      EndNormalSave();
      break;
  }
}

void cEffect_SaveEffect::EndNormalSave() {
  cEffectTargets* pTargets = mpInit->mpEffectHandler->GetTargets();
  mbActive = false;
  // Control, look and image trail are given back before the failure check below, so a failed save
  // can't leave the player locked.
  if (mpInit->mpPlayer) mpInit->mpPlayer->SetActive(true);
  pTargets->PlayerLookAt(false, mvLookAtPos);
  if (kes::cRendererPostEffects* pPost = mpInit->mpGame->GetGraphics()->GetRendererPostEffects())
    pPost->SetImageTrailActive(false);
  // A failed save was told at once; it counts as no save.
  if (mbSaveFailed) return;

  kes::tString sName = "AfterSave_Default";
  if (!pTargets->SavePointUsed(mpSaveArea)) {
    // Only a first use raises the save count; a used point keeps the default text. The number is
    // capped at 10 and padded to two digits: 3 gives "AfterSave_03", while 10 and 14 both give
    // "AfterSave_10".
    const int lCount = std::min(pTargets->AddPlayerSave(), 10);
    sName = lCount < 10 ? "AfterSave_0" + std::to_string(lCount) : "AfterSave_" + std::to_string(lCount);
    // The area is null when ForgetSaveArea was called during the sequence; the save is still
    // counted, but there is no point left to mark.
    if (mpSaveArea != nullptr) pTargets->SetSavePointUsed(mpSaveArea);
  }
  pTargets->AddMessage(mpInit->mpGame->GetResources()->Translate("Save", sName), false);
}

void cEffect_SaveEffect::UpdateAutoSave(float afTimeStep) {
  switch (mlStep) {
    case 0:
      // The wash passes 0.75 after about 0.63 s and, at 0.8 per second, takes about 0.94 s to sink
      // again.
      mfFlashAlpha += 1.2f * afTimeStep;
      if (mfFlashAlpha > 0.75f) {
        mfFlashAlpha = 0.75f;
        mlStep = 1;
        Save(L"auto");
        if (mpInit->mpPlayer) mpInit->mpPlayer->SetActive(true);
      }
      break;
    case 1:
      mfFlashAlpha -= 0.8f * afTimeStep;
      if (mfFlashAlpha < 0) {
        mfFlashAlpha = 0;
        mlStep = 2;
      }
      break;
    default:
      mbActive = false;
      break;
  }
}

void cEffect_SaveEffect::OnDraw() {
  if (!mbActive) return;
  const float a = mfFlashAlpha;
  // Each channel moves from mFlashColor to 1 as a rises: at a = 0.5 green is 0.5 + 0.333 * 0.5 =
  // 0.667. The colour's own alpha is 0, so the opacity equals a and the wash starts invisible.
  const kes::cColor color(a + mFlashColor.r * (1 - a), a + mFlashColor.g * (1 - a), a + mFlashColor.b * (1 - a),
                          a + mFlashColor.a * (1 - a));
  mpDrawer->DrawGfxObject(mpWhiteGfx, kes::cVector3f(0, 0, 0), kes::cVector2f(800, 600), color);
}
