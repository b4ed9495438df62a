/*
 * Stateless helpers that reach the engine's updater, scene, textures and sound through the cInit
 * they are given. TakeOverScreen and ReturnToGame are counterparts: what the first switches, the
 * second sets back to fixed play values, not to remembered ones. A picture goes from LoadPicture
 * through the draw calls to ReleasePicture, and a null from a failed load may pass along that
 * whole path.
 */
#include "ScreenCommon.h"

#include "GraphicsHelper.h"
#include "Init.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Scene.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace screens {

void TakeOverScreen(cInit* apInit, const kes::tString& asContainer, eButtonHandlerState aState, bool abStopWorld) {
  apInit->mpGame->GetUpdater()->SetContainer(asContainer);
  kes::cScene* pScene = apInit->mpGame->GetScene();
  pScene->SetDrawScene(false);
  // When abStopWorld is false the update flag is left as it was, so a world stopped earlier stays
  // stopped.
  if (abStopWorld) pScene->SetUpdateMap(false);
  apInit->mpButtonHandler->ChangeState(aState);
}

void ReturnToGame(cInit* apInit) {
  apInit->mpGame->GetUpdater()->SetContainer("Default");
  kes::cScene* pScene = apInit->mpGame->GetScene();
  pScene->SetDrawScene(true);
  // Switched on whether or not the takeover stopped the world, so callers need not pass that
  // choice back.
  pScene->SetUpdateMap(true);
  apInit->mpButtonHandler->ChangeState(eButtonHandlerState_Game);
}

kes::iTexture* LoadPicture(cInit* apInit, const kes::tString& asFile) {
  return apInit->mpGame->GetResources()->GetTextureManager()->Create2D(asFile, false, false, kes::eTextureType_Normal,
                                                                        0, kes::eTextureTarget_2D);
}

// The pointer comes by reference so that the caller's own variable is cleared; a second release
// through it then does nothing.
void ReleasePicture(cInit* apInit, kes::iTexture*& apTexture) {
  if (apTexture == nullptr) return;
  apInit->mpGame->GetResources()->GetTextureManager()->Destroy(apTexture);
  apTexture = nullptr;
}

void DrawPicture(cInit* apInit, kes::iTexture* apTexture, const kes::cVector3f& avPos, const kes::cVector3f& avSize,
                 const kes::cColor& aColor, kes::eBlendFunc aSrc, kes::eBlendFunc aDest) {
  if (apTexture == nullptr) return;
  apInit->mpGraphicsHelper->DrawTexture(apTexture, avPos, avSize, aColor, aSrc, aDest, kes::cVector2f(1, 1), false);
}

void DrawFullScreen(cInit* apInit, kes::iTexture* apTexture, const kes::cColor& aColor) {
  // One and Zero make the result source * 1 + destination * 0, so the picture replaces what was
  // drawn there whatever its alpha.
  DrawPicture(apInit, apTexture, kes::cVector3f(0, 0, 0), kes::cVector3f(800, 600, 0), aColor, kes::eBlendFunc_One,
              kes::eBlendFunc_Zero);
}

void PlayGuiSound(cInit* apInit, const kes::tString& asName) {
  apInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, false, 1.0f, kes::cVector3f(0, 0, 1),
                                                         kes::eSoundDest_Gui);
}

void StopSoundIfPlaying(cInit* apInit, const kes::tString& asName) {
  kes::cSoundHandler* pHandler = apInit->mpGame->GetSound()->GetSoundHandler();
  if (pHandler->IsPlaying(asName)) pHandler->Stop(asName);
}

}  // namespace screens
