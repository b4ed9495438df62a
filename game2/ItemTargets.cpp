/*
 * Carries out what the inventory and the kinds of item ask of the rest of the game: the player,
 * the hands, the notebook, the effects, the physics world, the drawer and the font. Most calls
 * look up one module through mpInit at the time of the call and forward to it, so a module may be
 * made or removed between calls. The longer paths are equipping a hand model, which prepares a
 * player state before entering it, and dropping an entity, which first looks for a free place
 * ahead of the player. BuildScriptCommand stands apart and only puts text together.
 */
#include "ItemTargets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "EffectHandler.h"
#include "Effect_DepthOfField.h"
#include "Effect_GasMask.h"
#include "GameEntity.h"
#include "HudModel.h"
#include "HudModel_Throw.h"
#include "HudModel_WeaponMelee.h"
#include "Init.h"
#include "Inventory.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "PlayerFlare.h"
#include "PlayerFlashLight.h"
#include "PlayerGlowStick.h"
#include "PlayerHands.h"
#include "Player.h"
#include "PlayerState_Throw.h"
#include "PlayerState_WeaponMelee.h"
#include "RadioHandler.h"
#include "ai/StateMachine.h"
#include "game/Game.h"
#include "graphics/FontData.h"
#include "graphics/GfxObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "input/Action.h"
#include "input/Input.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/FileSearcher.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

// Without an engine (a root that holds only some modules) the engine's calls do nothing, and a
// module the root does not hold answers the neutral value.

float cItemTargets::GetHealth() { return mpInit->mpPlayer ? mpInit->mpPlayer->GetHealth() : 100; }
void cItemTargets::SetHealth(float afHealth) {
  if (mpInit->mpPlayer) mpInit->mpPlayer->SetHealth(afHealth);
}
float cItemTargets::GetPower() { return mpInit->mpPlayer ? mpInit->mpPlayer->GetPower() : 0; }
void cItemTargets::AddPower(float afAmount) {
  if (mpInit->mpPlayer) mpInit->mpPlayer->AddPower(afAmount);
}
bool cItemTargets::HasFlashlight() { return mpInit->mpPlayer && mpInit->mpPlayer->mbHasFlashlight; }
void cItemTargets::SetHasFlashlight(bool abX) {
  if (mpInit->mpPlayer) mpInit->mpPlayer->mbHasFlashlight = abX;
}
bool cItemTargets::FlashlightIsOn() { return mpInit->mpPlayer && mpInit->mpPlayer->GetFlashLight()->IsActive(); }
bool cItemTargets::GlowStickIsOn() { return mpInit->mpPlayer && mpInit->mpPlayer->GetGlowStick()->IsActive(); }
bool cItemTargets::FlareIsBurning() { return mpInit->mpPlayer && mpInit->mpPlayer->GetFlare()->IsActive(); }
void cItemTargets::SetFlareActive(bool abX) {
  if (mpInit->mpPlayer) mpInit->mpPlayer->GetFlare()->SetActive(abX);
}
void cItemTargets::StartFlashLightButton() {
  if (mpInit->mpPlayer) mpInit->mpPlayer->StartFlashLightButton();
}
void cItemTargets::StartGlowStickButton() {
  if (mpInit->mpPlayer) mpInit->mpPlayer->StartGlowStickButton();
}
void cItemTargets::AddCollectable() {
  if (mpInit->mpPlayer) mpInit->mpPlayer->mlStat_Collectables += 1;
}
int cItemTargets::GetPlayerState() { return mpInit->mpPlayer ? mpInit->mpPlayer->GetState() : 0; }
// Checked before the cast, since not every int is an ePlayerState. The check comes before the test
// for a player, so a bad number is reported without one too.
void cItemTargets::ChangePlayerState(int alState) {
  if (alState < 0 || alState >= ePlayerState_LastEnum) {
    kes::Warning("Player state %d does not exist; the player stays in its state\n", alState);
    return;
  }
  if (mpInit->mpPlayer) mpInit->mpPlayer->ChangeState(static_cast<ePlayerState>(alState));
}
void cItemTargets::SetItemInUse(cInventoryItem* apItem) {
  if (mpInit->mpPlayer) mpInit->mpPlayer->mpCurrentItem = apItem;
}
cInventoryItem* cItemTargets::GetItemInUse() { return mpInit->mpPlayer ? mpInit->mpPlayer->mpCurrentItem : nullptr; }
// With no player the distance is the largest float, so that a test for being within reach fails.
float cItemTargets::GetPickedDist() { return mpInit->mpPlayer ? mpInit->mpPlayer->GetPickedDist() : FLT_MAX; }
kes::cCamera3D* cItemTargets::GetCamera() { return mpInit->mpPlayer ? mpInit->mpPlayer->GetCamera() : nullptr; }

bool cItemTargets::HasHudModel(const kes::tString& asName) {
  return mpInit->mpPlayerHands && mpInit->mpPlayerHands->GetModel(asName) != nullptr;
}
void cItemTargets::LoadHudModel(const kes::tString& asFile) {
  if (mpInit->mpPlayerHands) mpInit->mpPlayerHands->AddModelFromFile(asFile);
}
// Looks in hand slot 1, the one EquipHudModel fills; empty when there are no hands or the slot
// holds no model.
kes::tString cItemTargets::GetHeldHudModelName() {
  const iHudModel* pModel = mpInit->mpPlayerHands ? mpInit->mpPlayerHands->GetCurrentModel(1) : nullptr;
  return pModel ? pModel->msName : "";
}
// The model goes into hand slot 1, the weapon or throw state is handed the model (a throw also
// the item it throws), and the player enters that state.
void cItemTargets::EquipHudModel(const kes::tString& asName, int alState, cInventoryItem* apItem) {
  cPlayerHands* pHands = mpInit->mpPlayerHands;
  // The hand that takes the item lets go of a lit flare, which is thrown.
  if (mpInit->mpPlayer && mpInit->mpPlayer->GetFlare()->IsActive()) mpInit->mpPlayer->GetFlare()->SetActive(false);
  if (pHands) pHands->SetCurrentModel(1, asName);
  // The weapon states drive the model they are handed; a model of another kind hands them none.
  iHudModel* pModel = pHands ? pHands->GetModel(asName) : nullptr;
  // The state's data is set before ChangePlayerState at the end, so that the state already has its
  // model when the player enters it. The static casts rely on GetStateData returning the class
  // that belongs to the state asked for.
  cPlayer* pPlayer = mpInit->mpPlayer;
  if (pPlayer && alState == ePlayerState_WeaponMelee) {
    if (auto* pState = static_cast<cPlayerState_WeaponMelee*>(pPlayer->GetStateData(ePlayerState_WeaponMelee)))
      pState->SetHudWeapon(dynamic_cast<cHudModel_WeaponMelee*>(pModel));
  } else if (pPlayer && alState == ePlayerState_Throw) {
    // The item is given to the model, and the model to the state. If the named model is missing or
    // is not a throw model, the state gets null in place of one kept from an earlier throw.
    auto* pThrow = dynamic_cast<cHudModel_Throw*>(pModel);
    if (pThrow) pThrow->SetItem(apItem);
    if (auto* pState = static_cast<cPlayerState_Throw*>(pPlayer->GetStateData(ePlayerState_Throw)))
      pState->SetHudObject(pThrow);
  }
  // Other states come straight here with nothing to prepare. A number outside the table leaves the
  // player's state as it was, but the model is already in the hand by then.
  ChangePlayerState(alState);
}

bool cItemTargets::NotebookIsActive() { return mpInit->mpNotebook && mpInit->mpNotebook->IsActive(); }
void cItemTargets::SetNotebookActive(bool abX) {
  if (mpInit->mpNotebook) mpInit->mpNotebook->SetActive(abX);
}
void cItemTargets::AddNote(const kes::tWString& asName, const kes::tString& asTextCat,
                           const kes::tString& asTextEntry) {
  if (mpInit->mpNotebook) mpInit->mpNotebook->AddNote(asName, asTextCat, asTextEntry);
}
void cItemTargets::ShowLastNote() {
  cNotebook* pNotebook = mpInit->mpNotebook;
  // back() on an empty list is undefined, so a notebook without notes is left on its present page.
  if (pNotebook == nullptr || pNotebook->GetNotes().empty()) return;
  // The note is selected before the change of page, so that the note page has it on entry.
  pNotebook->mpSelectedNote = pNotebook->GetNotes().back();
  pNotebook->GetStateMachine()->ChangeState(cNotebook::kPageNote);
}
bool cItemTargets::NumericalPanelIsActive() { return mpInit->mpNumericalPanel && mpInit->mpNumericalPanel->IsActive(); }
void cItemTargets::SetNumericalPanelActive(bool abX) {
  if (mpInit->mpNumericalPanel) mpInit->mpNumericalPanel->SetActive(abX);
}
bool cItemTargets::RadioIsShowingText() { return mpInit->mpRadioHandler && mpInit->mpRadioHandler->IsShowingText(); }

void cItemTargets::SetDepthOfFieldActive(bool abX, float afFadeTime) {
  if (mpInit->mpEffectHandler) mpInit->mpEffectHandler->GetDepthOfField()->SetActive(abX, afFadeTime);
}
bool cItemTargets::GasMaskIsActive() {
  return mpInit->mpEffectHandler && mpInit->mpEffectHandler->GetGasMask()->IsActive();
}
void cItemTargets::SetGasMaskActive(bool abX) {
  if (mpInit->mpEffectHandler) mpInit->mpEffectHandler->GetGasMask()->SetActive(abX);
}

// False covers both no entity and an entity that does not take the item.
bool cItemTargets::EntityUseItem(iGameEntity* apEntity, cInventoryItem* apItem) {
  return apEntity && apEntity->OnUseItem(apItem);
}

namespace {
// How far beyond the player's shape a dropped item starts (metres).
constexpr float kDropClearance = 0.2f;
// And how far short of a wall in the way.
constexpr float kDropWallMargin = 0.05f;

/// The nearest hit of a ray on a body that stops characters, as a fraction of the ray.
class cDropRay : public kes::iPhysicsRayCallback {
 public:
  // Returns true to let the ray go on, and keeps the smallest fraction, so the result does not
  // depend on the order in which bodies are reported. Characters are passed over, the player's own
  // body among them.
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override {
    if (!apBody->IsCharacter() && apBody->GetCollideCharacter() && apParams->mfT < mfT) mfT = apParams->mfT;
    return true;
  }
  // One is the full length of the ray and stands for no hit.
  float mfT = 1;
};
}  // namespace

// The camera, the game and its world must exist; DropEntity checks all three before it calls this.
// Without a character body or a physics world the eyes themselves are the start.
kes::cVector3f cItemTargets::DropStart() {
  kes::cCamera3D* pCamera = GetCamera();
  const kes::cVector3f vEyes = pCamera->GetPosition();
  kes::iCharacterBody* pBody = mpInit->mpPlayer ? mpInit->mpPlayer->GetCharacterBody() : nullptr;
  kes::iPhysicsWorld* pPhysics = mpInit->mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld();
  if (pBody == nullptr || pPhysics == nullptr) return vEyes;
  // Made at the eyes, the item would be in the player's own shape (the eyes of one who crouches
  // are inside it): its body would press him down through the floor. It starts level ahead of
  // them, clear of the shape, or short of a wall in the way.
  kes::cVector3f vAhead = pCamera->GetForward();
  // Only the level part of the view counts, so looking at the floor does not start the item down
  // there.
  vAhead.y = 0;
  // Looking straight up or down leaves almost no level part, and normalising it would give no
  // usable direction. The yaw still tells which way the player faces: a yaw of 0 gives (0, 0, -1).
  if (vAhead.SqrLength() < 1e-6f) vAhead = kes::cVector3f(-std::sin(pCamera->GetYaw()), 0, -std::cos(pCamera->GetYaw()));
  vAhead.Normalise();
  // From the middle of the body to its side, plus the clearance: a body 0.8 wide gives 0.4 + 0.2 =
  // 0.6.
  const float fReach = pBody->GetSize().x / 2 + kDropClearance;
  cDropRay ray;
  pPhysics->CastRay(&ray, vEyes, vEyes + vAhead * fReach, true, false, false);
  // With a reach of 0.6 and no hit the item starts 0.6 - 0.05 = 0.55 ahead. A wall halfway gives
  // 0.3 - 0.05 = 0.25. A wall nearer than the margin would give a negative distance, which would
  // put the item behind the eyes, so it stops at 0.
  return vEyes + vAhead * std::max(0.0f, ray.mfT * fReach - kDropWallMargin);
}

// Does nothing without a world or a camera. The inventory item is not touched here; just the
// entity is made from its file.
void cItemTargets::DropEntity(const kes::tString& asEntityFile, const kes::tString& asName) {
  kes::cWorld3D* pWorld = mpInit->mpGame ? mpInit->mpGame->GetScene()->GetWorld3D() : nullptr;
  kes::cCamera3D* pCamera = GetCamera();
  if (pWorld == nullptr || pCamera == nullptr) return;
  kes::cMatrixf mtxStart = kes::cMath::MatrixTranslate(DropStart());
  kes::iEntity3D* pEntity = pWorld->CreateEntity(asName, mtxStart, asEntityFile, true);
  // The world's entity loaders make mesh entities; the cast only guards a foreign kind.
  kes::cMeshEntity* pMesh = dynamic_cast<kes::cMeshEntity*>(pEntity);
  // The push follows the full view direction, up or down included, unlike the level start. An
  // entity without a body stays where it was made.
  if (pMesh && pMesh->GetBody()) pMesh->GetBody()->AddImpulse(pCamera->GetForward() * 3.2f);
}

kes::tString cItemTargets::FindFile(const kes::tString& asName) {
  return mpInit->mpGame ? mpInit->mpGame->GetResources()->GetFileSearcher()->GetFilePath(asName) : kes::tString();
}

// Empty when there is no such action, which makes the slot's name line leave out the key.
kes::tString cItemTargets::GetInputName(const kes::tString& asAction) {
  kes::iAction* pAction = mpInit->mpGame ? mpInit->mpGame->GetInput()->GetAction(asAction) : nullptr;
  return pAction ? pAction->GetInputName() : kes::tString();
}

kes::cGfxObject* cItemTargets::CreateImage(const kes::tString& asFile, const kes::tString& asMaterial) {
  // The drawer ends the program on a missing image; a missing item image must not.
  if (FindFile(asFile).empty()) return nullptr;
  // mpGame needs no test of its own: without it FindFile returns an empty text and the function
  // has already returned.
  return mpInit->mpGame->GetGraphics()->GetDrawer()->CreateGfxObject(asFile, asMaterial, false);
}

void cItemTargets::DestroyImage(kes::cGfxObject* apObject) {
  // Null is accepted, so owners can destroy an image that was never loaded without checking it
  // first.
  if (apObject && mpInit->mpGame) mpInit->mpGame->GetGraphics()->GetDrawer()->DestroyGfxObject(apObject);
}

// Measures the box around the vertices in x and y: corners from (0, 0) to (64, 32) give 64 by 32.
// An image without vertices has size zero, and the test also protects the read of the first
// vertex.
kes::cVector2f cItemTargets::GetImageSize(kes::cGfxObject* apObject) {
  if (apObject == nullptr || apObject->GetVertexVec().empty()) return kes::cVector2f(0, 0);
  const kes::tVertexVec& vVtx = apObject->GetVertexVec();
  // Both corners start at the first vertex and not at zero, or a shape that lies away from the
  // origin would be measured too large.
  kes::cVector2f vMin(vVtx[0].pos.x, vVtx[0].pos.y), vMax = vMin;
  for (const kes::cVertex& vtx : vVtx) {
    vMin.x = std::min(vMin.x, vtx.pos.x);
    vMin.y = std::min(vMin.y, vtx.pos.y);
    vMax.x = std::max(vMax.x, vtx.pos.x);
    vMax.y = std::max(vMax.y, vtx.pos.y);
  }
  return vMax - vMin;
}

void cItemTargets::DrawImage(kes::cGfxObject* apObject, const kes::cVector3f& avPos, const kes::cVector2f& avSize,
                             const kes::cColor& aColor) {
  if (apObject && mpInit->mpGame)
    mpInit->mpGame->GetGraphics()->GetDrawer()->DrawGfxObject(apObject, avPos, avSize, aColor);
}

// Null without an engine, and both text functions then draw nothing.
kes::iFontData* cItemTargets::GetFont() {
  // The font manager keeps the font; asking once keeps its user count at one.
  if (mpFont == nullptr && mpInit->mpGame)
    mpFont = mpInit->mpGame->GetResources()->GetFontManager()->CreateFontData("verdana.fnt", 16, 32, 255);
  return mpFont;
}

void cItemTargets::DrawText(const kes::cVector3f& avPos, const kes::cVector2f& avSize, const kes::cColor& aColor,
                            kes::eFontAlign aAlign, const kes::tWString& asText) {
  // The text goes in as an argument and not as the format, so a percent sign in it, as in the
  // flashlight's charge, is drawn as it is.
  if (kes::iFontData* pFont = GetFont()) pFont->Draw(avPos, avSize, aColor, aAlign, L"%ls", asText.c_str());
}

void cItemTargets::DrawWrappedText(const kes::cVector3f& avPos, float afWidth, float afRowHeight,
                                   const kes::cVector2f& avSize, const kes::cColor& aColor, kes::eFontAlign aAlign,
                                   const kes::tWString& asText) {
  if (kes::iFontData* pFont = GetFont())
    pFont->DrawWordWrap(avPos, afWidth, afRowHeight, avSize, aColor, aAlign, asText);
}

// Writes a call with the names as quoted arguments and the number, if given, last: the function
// Use with the names Key and Door and the number 3 gives Use("Key", "Door", 3). With neither names
// nor a number it gives Use(). On failure *apCommand keeps its old value, so test the result
// before running it.
bool BuildScriptCommand(const kes::tString& asFunction, const std::vector<kes::tString>& avNames, const int* apNumber,
                        kes::tString* apCommand) {
  kes::tString sCommand = asFunction + "(";
  for (size_t i = 0; i < avNames.size(); ++i) {
    // A quote would end the argument early and a line break would split it, so such a name is
    // refused, not altered. The function's name is used as given.
    if (avNames[i].find_first_of("\"\n\r") != kes::tString::npos) {
      kes::Warning("Name '%s' would break the script command of '%s'; the command is not run\n", avNames[i].c_str(),
                   asFunction.c_str());
      return false;
    }
    // The comma goes in front of every name but the first, so none is left over at the end.
    sCommand += (i > 0 ? ", \"" : "\"") + avNames[i] + "\"";
  }
  // The number is not quoted, and it takes a comma only when a name stands before it: with no
  // names and 3 the call is Use(3).
  if (apNumber) sCommand += (avNames.empty() ? "" : ", ") + kes::cString::ToString(*apNumber);
  *apCommand = sCommand + ")";
  return true;
}
