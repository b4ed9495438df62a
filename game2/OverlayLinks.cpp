/*
 * Carries the overlays' requests to the player, inventory, effects, map handler, sound and scripts
 * through the pointers held by the game root. The functions in gamelinks do the work for the calls
 * that are shared, and the matching class methods only forward to them with the stored root. The
 * other methods reach their module directly. Modules are looked up at each call rather than
 * stored, so one that is added to the root later is picked up.
 */
#include "OverlayLinks.h"

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "GameEntity.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/ResourceImage.h"
#include "physics/PhysicsBody.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

// The image is loaded here first so that a missing picture is reported and ends in null before the
// drawer is asked for an object of the same name.
kes::cGfxObject* CreateOverlayImage(cInit* apInit, const kes::tString& asName) {
  if (!apInit->mpGame) return nullptr;
  kes::cImageManager* pImages = apInit->mpGame->GetResources()->GetImageManager();
  kes::cResourceImage* pImage = pImages->CreateImage(asName);
  if (pImage == nullptr) {
    kes::Error("Could not load overlay image '%s'\n", asName.c_str());
    return nullptr;
  }
  kes::cGfxObject* pObject = apInit->mpGame->GetGraphics()->GetDrawer()->CreateGfxObject(asName, "diffalpha2d", true);
  // The drawer's material holds the image now.
  pImages->Destroy(pImage);
  return pObject;
}

// The clamped position is written back to the caller, so pushing past an edge builds up no
// distance: 790 moved by 25 becomes 800, and a following move of -5 gives 795 at once.
void MoveOverlayPointer(kes::cVector2f& avPos, const kes::cVector2f& avDelta, cOverlayLinks* apLinks) {
  avPos += avDelta;
  if (avPos.x < 0) avPos.x = 0;
  if (avPos.x >= 800) avPos.x = 800;
  if (avPos.y < 0) avPos.y = 0;
  if (avPos.y >= 600) avPos.y = 600;
  apLinks->SetCrossHairPos(avPos);
}

int gamelinks::CrossHairState(cInit* apInit) {
  // The none kind is 10, which SetCrossHairState accepts, so an overlay can save this answer and
  // restore it later without a warning.
  return apInit->mpPlayer ? apInit->mpPlayer->GetCrossHairState() : kCrossHairNone;
}

void gamelinks::SetCrossHairState(cInit* apInit, int alState) {
  // Checked before the cast, so that only numbers from 0 to 10 become a crosshair kind: -1 and 11
  // are refused, 10 passes. It also comes before the player test, so a bad number is reported even
  // without a player.
  if (alState < 0 || alState > kCrossHairNone) {
    kes::Warning("Crosshair state %d is not a crosshair; the crosshair stays\n", alState);
    return;
  }
  if (apInit->mpPlayer) apInit->mpPlayer->SetCrossHairState(static_cast<eCrossHairState>(alState));
}

void gamelinks::SetCrossHairPos(cInit* apInit, const kes::cVector2f& avPos) {
  if (apInit->mpPlayer) apInit->mpPlayer->SetCrossHairPos(avPos);
}

void gamelinks::AddSubTitle(cInit* apInit, const kes::tWString& asText, float afTime, bool abRemovePrevious) {
  if (apInit->mpEffectHandler) apInit->mpEffectHandler->GetSubTitle()->Add(asText, afTime, abRemovePrevious);
}

kes::tWString gamelinks::Translate(cInit* apInit, const kes::tString& asCat, const kes::tString& asEntry) {
  return apInit->mpGame ? apInit->mpGame->GetResources()->Translate(asCat, asEntry) : kes::tWString();
}

void gamelinks::PlayGuiSound(cInit* apInit, const kes::tString& asName) {
  if (apInit->mpGame) apInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asName, false, 1);
}

int cOverlayLinks::GetCrossHairState() { return gamelinks::CrossHairState(mpInit); }
void cOverlayLinks::SetCrossHairState(int alState) { gamelinks::SetCrossHairState(mpInit, alState); }
void cOverlayLinks::SetCrossHairPos(const kes::cVector2f& avPos) { gamelinks::SetCrossHairPos(mpInit, avPos); }
void cOverlayLinks::AddPickedNote() {
  if (mpInit->mpPlayer) mpInit->mpPlayer->mlStat_NumOfNotes += 1;
}

// Without a player the answer is false, so callers carry on as if the player were alive.
bool cOverlayLinks::PlayerIsDead() { return mpInit->mpPlayer && mpInit->mpPlayer->IsDead(); }

kes::cVector3f cOverlayLinks::CameraPosition() {
  if (!mpInit->mpPlayer || !mpInit->mpPlayer->GetCamera()) return kes::cVector3f(0, 0, 0);
  return mpInit->mpPlayer->GetCamera()->GetPosition();
}

// A missing inventory counts as closed.
bool cOverlayLinks::InventoryIsActive() { return mpInit->mpInventory && mpInit->mpInventory->IsActive(); }
void cOverlayLinks::SetInventoryActive(bool abX) {
  if (mpInit->mpInventory) mpInit->mpInventory->SetActive(abX);
}
kes::cVector2f cOverlayLinks::InventoryMousePos() {
  // The fallback is the middle of the 800 by 600 screen.
  return mpInit->mpInventory ? mpInit->mpInventory->GetMousePos() : kes::cVector2f(400, 300);
}
void cOverlayLinks::SetInventoryMousePos(const kes::cVector2f& avPos) {
  if (mpInit->mpInventory) mpInit->mpInventory->SetMousePos(avPos);
}

void cOverlayLinks::AddSubTitle(const kes::tWString& asText, float afTime, bool abRemovePrevious) {
  gamelinks::AddSubTitle(mpInit, asText, afTime, abRemovePrevious);
}
void cOverlayLinks::ResetSubTitles() {
  if (mpInit->mpEffectHandler) mpInit->mpEffectHandler->GetSubTitle()->Reset();
}

void cOverlayLinks::RunScriptCommand(const kes::tString& asCommand) { mpInit->RunScriptCommand(asCommand); }

kes::tWString cOverlayLinks::Translate(const kes::tString& asCat, const kes::tString& asEntry) {
  return gamelinks::Translate(mpInit, asCat, asEntry);
}

void cOverlayLinks::PlayGuiSound(const kes::tString& asName) { gamelinks::PlayGuiSound(mpInit, asName); }

// Writes avPos only on success; on false the caller's value is unchanged. The test for an empty
// body list must precede the access to element 0.
bool cOverlayLinks::EntityPosition(const kes::tString& asName, kes::cVector3f& avPos) {
  if (!mpInit->mpMapHandler) return false;
  iGameEntity* pEntity = mpInit->mpMapHandler->GetGameEntity(asName, false);
  if (!pEntity || pEntity->GetBodies().empty()) return false;
  avPos = pEntity->GetBodies()[0]->GetWorldPosition();
  return true;
}
