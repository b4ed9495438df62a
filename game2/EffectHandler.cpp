/*
 * Owns the screen and sound effects and passes the engine's update, draw and reset calls on to
 * them. The constructor builds every effect before its first Reset, and the handler itself does
 * not check whether an effect is running. The free functions are helpers for making and destroying
 * effect pictures and for playing and fading effect sounds. A new effect needs its line in the
 * constructor, destructor, Update and Reset, and in a draw method if it draws.
 */
#include "EffectHandler.h"

#include "Init.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

// Returns null after logging an error when the file is not found or does not load, so callers must
// be ready for an effect without a picture.
kes::cGfxObject* CreateEffectGfx(cInit* apInit, const kes::tString& asFile, const kes::tString& asMaterial,
                                 bool abWholeTexture) {
  kes::cResources* pResources = apInit->mpGame->GetResources();
  // The drawer ends the program on a file it cannot read as a picture; a script may name any
  // file, so the picture is tried first (the texture stays cached for the drawer's own load).
  kes::cTextureManager* pTextures = pResources->GetTextureManager();
  kes::iTexture* pTry = nullptr;
  if (!pResources->GetFileSearcher()->GetFilePath(asFile).empty())
    pTry = pTextures->Create2D(asFile, false, false, kes::eTextureType_Normal, 0, kes::eTextureTarget_2D);
  if (pTry == nullptr) {
    kes::Error("Couldn't load image '%s'!\n", asFile.c_str());
    return nullptr;
  }
  kes::cGraphicsDrawer* pDrawer = apInit->mpGame->GetGraphics()->GetDrawer();
  kes::cGfxObject* pGfx = abWholeTexture ? pDrawer->CreateGfxObjectFromTexture(asFile, asMaterial, false)
                                         : pDrawer->CreateGfxObject(asFile, asMaterial, false);
  // The trial texture is given back only after the drawer has done its own load; released earlier,
  // it might no longer be cached for that load.
  pTextures->Destroy(pTry);
  return pGfx;
}

// Takes the address of the caller's pointer so that it can be nulled, which makes a second call on
// the same pointer harmless.
void DestroyEffectGfx(cInit* apInit, kes::cGfxObject** apGfx) {
  if (*apGfx == nullptr) return;
  apInit->mpGame->GetGraphics()->GetDrawer()->DestroyGfxObject(*apGfx);
  *apGfx = nullptr;
}

kes::iSoundChannel* PlayEffectSound(cInit* apInit, const kes::tString& asName, bool abLoop) {
  return apInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, abLoop, 1, kes::cVector3f(0, 0, 1),
                                                                kes::eSoundDest_Gui);
}

// Starts a fade to silence and lets go of the channel at once; the caller does not wait for the
// sound to end.
void FadeOutEffectSound(kes::cSoundHandler* apSoundHandler, kes::cSoundChannelRef* apChannel) {
  if (kes::iSoundChannel* pChannel = apChannel->Get(apSoundHandler)) {
    if (kes::cSoundEntry* pEntry = apSoundHandler->GetEntryFromSound(pChannel)) {
      pEntry->mfNormalVolumeFadeDest = 0;
      pEntry->mfNormalVolumeFadeSpeed = -3;
    } else {
      // Without a sound entry there is nothing to carry the fade, so the channel is cut off
      // directly.
      pChannel->Stop();
    }
  }
  apChannel->Reset();
}

// Targets passed in stay the caller's; a set of its own is made only when none is given. mpTargets
// reads mpOwnTargets, and members are initialised in declaration order, so the class must declare
// mpOwnTargets first.
cEffectHandler::cEffectHandler(cInit* apInit, cEffectTargets* apTargets)
    : iUpdateable("EffectHandler"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mpOwnTargets(apTargets ? nullptr : new cEffectTargets(apInit)),
      mpTargets(apTargets ? apTargets : mpOwnTargets.get()) {
  mpFlash = new cEffect_Flash(apInit, mpDrawer);
  mpImageFlash = new cEffect_ImageFlash(apInit, mpDrawer);
  mpWaveGravity = new cEffect_WaveGravity(apInit);
  mpSubTitle = new cEffect_SubTitle(apInit, mpDrawer);
  mpDepthOfField = new cEffect_DepthOfField(apInit);
  mpSaveEffect = new cEffect_SaveEffect(apInit, mpDrawer);
  mpShakeScreen = new cEffect_ShakeScreen(apInit);
  mpUnderwater = new cEffect_Underwater(apInit, mpDrawer);
  mpGasMask = new cEffect_GasMask(apInit);
  mpDreamFilter = new cEffect_DreamFilter(apInit);
  Reset();
}

// The effects are deleted in the body, before the members are destroyed, so the handler's own
// targets outlive them.
cEffectHandler::~cEffectHandler() {
  delete mpFlash;
  delete mpImageFlash;
  delete mpWaveGravity;
  delete mpSubTitle;
  delete mpDepthOfField;
  delete mpSaveEffect;
  delete mpShakeScreen;
  delete mpUnderwater;
  delete mpGasMask;
  delete mpDreamFilter;
}

void cEffectHandler::Update(float afTimeStep) {
  mpFlash->Update(afTimeStep);
  mpImageFlash->Update(afTimeStep);
  mpWaveGravity->Update(afTimeStep);
  mpSubTitle->Update(afTimeStep);
  mpDepthOfField->Update(afTimeStep);
  mpSaveEffect->Update(afTimeStep);
  mpShakeScreen->Update(afTimeStep);
  mpUnderwater->Update(afTimeStep);
  mpGasMask->Update(afTimeStep);
  mpDreamFilter->Update(afTimeStep);
}

// Only effects that draw in this pass are called; the dream filter waits for OnPostSceneDraw.
void cEffectHandler::OnDraw() {
  mpFlash->OnDraw();
  mpImageFlash->OnDraw();
  mpSubTitle->OnDraw();
  mpSaveEffect->OnDraw();
  mpUnderwater->OnDraw();
  mpGasMask->OnDraw();
}

void cEffectHandler::OnPostSceneDraw() { mpDreamFilter->OnPostSceneDraw(); }

void cEffectHandler::Reset() {
  mpFlash->Reset();
  mpImageFlash->Reset();
  mpWaveGravity->Reset();
  mpSubTitle->Reset();
  mpDepthOfField->Reset();
  mpSaveEffect->Reset();
  mpShakeScreen->Reset();
  mpUnderwater->Reset();
  mpGasMask->Reset();
  mpDreamFilter->Reset();
}
