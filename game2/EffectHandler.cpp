#include "EffectHandler.h"

#include "Init.h"
#include "Inventory.h"
#include "SaveHandler.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

kes::cGfxObject* CreateEffectGfx(cInit* apInit, const kes::tString& asFile, const kes::tString& asMaterial,
                                 bool abWholeTexture) {
  kes::cResources* pResources = apInit->mpGame->GetResources();
  if (pResources->GetFileSearcher()->GetFilePath(asFile).empty()) {
    kes::Error("Couldn't load image '%s'!\n", asFile.c_str());
    return nullptr;
  }
  kes::cGraphicsDrawer* pDrawer = apInit->mpGame->GetGraphics()->GetDrawer();
  if (abWholeTexture) return pDrawer->CreateGfxObjectFromTexture(asFile, asMaterial, false);
  return pDrawer->CreateGfxObject(asFile, asMaterial, false);
}

void DestroyEffectGfx(cInit* apInit, kes::cGfxObject** apGfx) {
  if (*apGfx == nullptr) return;
  apInit->mpGame->GetGraphics()->GetLowLevel()->SetTexture(0, nullptr);
  apInit->mpGame->GetGraphics()->GetDrawer()->DestroyGfxObject(*apGfx);
  *apGfx = nullptr;
}

kes::iSoundChannel* PlayEffectSound(cInit* apInit, const kes::tString& asName, bool abLoop) {
  return apInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, abLoop, 1, kes::cVector3f(0, 0, 1),
                                                                kes::eSoundDest_Gui);
}

void FadeOutEffectSound(kes::cSoundHandler* apSoundHandler, kes::iSoundChannel** apChannel) {
  if (*apChannel != nullptr && apSoundHandler->IsValid(*apChannel)) {
    if (kes::cSoundEntry* pEntry = apSoundHandler->GetEntryFromSound(*apChannel)) {
      pEntry->mfNormalVolumeFadeDest = 0;
      pEntry->mfNormalVolumeFadeSpeed = -3;
    } else {
      (*apChannel)->Stop();
    }
  }
  *apChannel = nullptr;
}

namespace {

/// The links as far as the neighbouring modules answer them today.
cEffectLinks DefaultLinks(cInit* apInit) {
  cEffectLinks links;
  links.mAutoSave = [apInit](const kes::tWString& asFolder, int alMaxSaves) {
    if (apInit->mpSaveHandler == nullptr) return false;
    apInit->mpSaveHandler->AutoSave(asFolder, alMaxSaves);
    return true;
  };
  links.mAddMessage = [](const kes::tWString&, bool) {};
  links.mMessagesQueued = [] { return false; };
  links.mPlayerLookAt = [](bool, const kes::cVector3f&) {};
  links.mAddPlayerSave = [lCount = 0]() mutable { return ++lCount; };
  links.mSavePointMessage = [](cGameSaveArea*, kes::tString* apCat, kes::tString* apEntry) {
    apCat->clear();
    apEntry->clear();
  };
  links.mSavePointUsed = [](cGameSaveArea*) { return false; };
  links.mSetSavePointUsed = [](cGameSaveArea*) {};
  links.mRadioShowingText = [] { return false; };
  links.mInventoryAlpha = [apInit] {
    return apInit->mpInventory != nullptr && apInit->mpInventory->IsActive() ? 1.0f : 0.0f;
  };
  links.mScreenGuiSet = []() -> kes::cGuiSet* { return nullptr; };
  links.mPlayerOxygen = [] { return 100.0f; };
  links.mAddPlayerOxygen = [](float) {};
  links.mPlayerHealth = [] { return 100.0f; };
  return links;
}

}  // namespace

cEffectHandler::cEffectHandler(cInit* apInit)
    : iUpdateable("EffectHandler"),
      mpInit(apInit),
      mpDrawer(apInit->mpGame->GetGraphics()->GetDrawer()),
      mLinks(DefaultLinks(apInit)) {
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
