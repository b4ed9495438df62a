/*
 * Implements the calls that overlays make beyond those inherited from iGameTargets, plus two
 * helpers for overlay images and pointers. Each method tests the module's pointer in the game root
 * at the time of the call, then acts on it or falls back to doing nothing or a neutral value. The
 * pointer helper reports through the targets object, so a replacement set sees the move too.
 */
#include "OverlayTargets.h"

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
#include "system/Log.h"

kes::cGfxObject* CreateOverlayImage(cInit* apInit, const kes::tString& asName) {
  if (!apInit->mpGame) return nullptr;
  kes::cImageManager* pImages = apInit->mpGame->GetResources()->GetImageManager();
  kes::cResourceImage* pImage = pImages->CreateImage(asName);
  // Stops here so that no drawer object is made for a picture that failed to load.
  if (pImage == nullptr) {
    kes::Error("Could not load overlay image '%s'\n", asName.c_str());
    return nullptr;
  }
  kes::cGfxObject* pObject = apInit->mpGame->GetGraphics()->GetDrawer()->CreateGfxObject(asName, "diffalpha2d", true);
  // The drawer's material holds the image now.
  pImages->Destroy(pImage);
  return pObject;
}

// Clamps before reporting, so the crosshair and the caller's stored position stay equal: y 5 moved
// by -12 gives 0 for both.
void MoveOverlayPointer(kes::cVector2f& avPos, const kes::cVector2f& avDelta, cOverlayTargets* apTargets) {
  avPos += avDelta;
  if (avPos.x < 0) avPos.x = 0;
  if (avPos.x >= 800) avPos.x = 800;
  if (avPos.y < 0) avPos.y = 0;
  if (avPos.y >= 600) avPos.y = 600;
  apTargets->SetCrossHairPos(avPos);
}

void cOverlayTargets::AddPickedNote() {
  if (mpInit->mpPlayer) mpInit->mpPlayer->mlStat_NumOfNotes += 1;
}

kes::cVector3f cOverlayTargets::CameraPosition() {
  if (!mpInit->mpPlayer || !mpInit->mpPlayer->GetCamera()) return kes::cVector3f(0, 0, 0);
  return mpInit->mpPlayer->GetCamera()->GetPosition();
}

kes::cVector2f cOverlayTargets::InventoryMousePos() {
  return mpInit->mpInventory ? mpInit->mpInventory->GetMousePos() : kes::cVector2f(400, 300);
}
void cOverlayTargets::SetInventoryMousePos(const kes::cVector2f& avPos) {
  if (mpInit->mpInventory) mpInit->mpInventory->SetMousePos(avPos);
}

void cOverlayTargets::ResetSubTitles() {
  if (mpInit->mpEffectHandler) mpInit->mpEffectHandler->GetSubTitle()->Reset();
}

// Only the first body counts, however many the entity has; avPos keeps its old value when the
// answer is false.
bool cOverlayTargets::EntityPosition(const kes::tString& asName, kes::cVector3f& avPos) {
  if (!mpInit->mpMapHandler) return false;
  iGameEntity* pEntity = mpInit->mpMapHandler->GetGameEntity(asName, false);
  if (!pEntity || pEntity->GetBodies().empty()) return false;
  avPos = pEntity->GetBodies()[0]->GetWorldPosition();
  return true;
}
