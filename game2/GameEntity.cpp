/*
 * Gives level entities their common behaviour: it switches their world objects on and off
 * together, answers the player's look, use and examine, keeps health and script variables, and
 * tears everything down. Player actions run an installed script first and then a virtual handler
 * that subclasses can replace. World objects are reached through the current world, looked up
 * afresh for each operation, because a map change may have replaced it. Before its bodies are
 * destroyed, an entity makes the player and the other entities forget it, so that none keeps a
 * dangling pointer.
 */
#include "GameEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "EffectHandler.h"
#include "Effect_DepthOfField.h"
#include "Effect_SubTitle.h"
#include "GameMessageHandler.h"
#include "GameStickArea.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerPickRayCallback.h"
#include "PlayerState.h"
#include "game/Game.h"
#include "graphics/Billboard.h"
#include "graphics/BoneState.h"
#include "graphics/Graphics.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "graphics/Mesh.h"
#include "graphics/MeshRecords.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/Texture.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/FileSearcher.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

eGameEntityScriptType GetGameEntityScriptType(const kes::tString& asKeyword) {
  // The position in this table is cast straight to the enum, so the names must stay in the enum's
  // order.
  static const char* const kNames[eGameEntityScriptType_LastEnum] = {"playerinteract", "playerexamine", "playerlook",
                                                                     "onupdate", "onbreak"};
  for (int i = 0; i < eGameEntityScriptType_LastEnum; ++i) {
    if (asKeyword == kNames[i]) return static_cast<eGameEntityScriptType>(i);
  }
  // An unknown keyword gives the end value, which AddScript, RemoveScript and HasScript all reject
  // as out of range.
  return eGameEntityScriptType_LastEnum;
}

iGameEntity::iGameEntity(cInit* apInit, const kes::tString& asName) : mpInit(apInit), msName(asName) {}

iGameEntity::~iGameEntity() {
  kes::cWorld3D* pWorld = GetCurrentWorld();
  // Attached meshes go first, while the skeleton they hang from still exists, and they go even
  // when mbDestroyWorldObjects is off.
  if (pWorld) {
    for (kes::cMeshEntity* pMesh : mlstAttachedMeshEntities) pWorld->DestroyMeshEntity(pMesh);
  }
  mlstAttachedMeshEntities.clear();

  // Must come before DestroyWorldObjects: it compares the player's held and picked bodies with
  // mvBodies, and the player has to let go while those bodies are alive.
  ForgetAtPlayer();
  cMapHandler* pMapHandler = mpInit ? mpInit->mpMapHandler : nullptr;
  // Other entities may hold collide scripts that name this one as the child. When the handler is
  // destroying all entities the walk is skipped, since the others are going as well.
  if (pMapHandler && !pMapHandler->mbDestroyingAll) {
    tGameEntityIterator it = pMapHandler->GetGameEntityIterator();
    while (it.HasNext()) {
      iGameEntity* pOther = it.Next();
      if (pOther != this) pOther->RemoveCollideScriptWithChildEntity(this);
    }
  }

  if (mpInit && mpInit->mbDestroyWorldObjects) DestroyWorldObjects();

  for (cGameEntityScript*& pScript : mvCallbackScripts) {
    delete pScript;
    pScript = nullptr;
  }
  for (auto& entry : m_mapCollideScripts) delete entry.second;
  m_mapCollideScripts.clear();
  // Only the transparent materials were created by this entity. Those in mvNormalMaterials belong
  // elsewhere and are not deleted; null slots are harmless to delete.
  for (kes::iMaterial* pMaterial : mvTransMaterials) delete pMaterial;
  if (mpInit && mpInit->mpGame && !mvPreloadedMeshes.empty()) {
    kes::cMeshManager* pMeshManager = mpInit->mpGame->GetResources()->GetMeshManager();
    // Gives back each mesh that PreloadEntityModel created, one Destroy for one CreateMesh.
    for (kes::cMesh* pMesh : mvPreloadedMeshes) pMeshManager->Destroy(pMesh);
  }
}

void iGameEntity::DestroyWorldObjects() {
  // A world that is no longer current has been (or is being) destroyed with everything in it.
  kes::cWorld3D* pWorld = GetCurrentWorld();
  // An entity with no mpWorld recorded is taken to belong to the current world.
  if (pWorld == nullptr || (mpWorld && mpWorld != pWorld)) return;

  kes::iPhysicsWorld* pPhysicsWorld = pWorld->GetPhysicsWorld();
  if (pPhysicsWorld) {
    for (kes::iPhysicsBody* pBody : mvBodies) {
      if (pBody) pPhysicsWorld->DestroyBody(pBody);
    }
  }
  if (mpMeshEntity) pWorld->DestroyMeshEntity(mpMeshEntity);
  for (kes::iLight3D* pLight : mvLights) {
    if (pLight) pWorld->DestroyLight(pLight);
  }
  for (const kes::cParticleSystemRef& ps : mvParticleSystems) {
    // The reference is resolved against the world and may yield null, so a system that has already
    // gone is passed over.
    if (kes::cParticleSystem3D* pPS = ps.Get(pWorld)) pPS->Kill();
  }
  for (kes::cBillboard* pBillboard : mvBillboards) {
    if (pBillboard) pWorld->DestroyBillboard(pBillboard);
  }
  for (kes::cBeam* pBeam : mvBeams) {
    if (pBeam) pWorld->DestroyBeam(pBeam);
  }
  for (kes::cSoundEntity* pSound : mvSoundEntities) {
    // A sound can end before its entity does, so the world is asked whether it still holds the
    // pointer before anything is destroyed.
    if (pSound && pWorld->SoundEntityExists(pSound)) pWorld->DestroySoundEntity(pSound);
  }
  if (mpCharBody && pPhysicsWorld) pPhysicsWorld->DestroyCharacterBody(mpCharBody);
}

// Null when the game, the scene or the world is absent, so callers must test the result. It can
// differ from mpWorld after a map change.
kes::cWorld3D* iGameEntity::GetCurrentWorld() {
  if (mpInit == nullptr || mpInit->mpGame == nullptr) return nullptr;
  kes::cScene* pScene = mpInit->mpGame->GetScene();
  return pScene ? pScene->GetWorld3D() : nullptr;
}

// Takes the best source at hand: the middle of the mesh's bounds, else the position of the first
// body, else the entity's own transform.
kes::cVector3f iGameEntity::GetCentre() {
  if (mpMeshEntity) return mpMeshEntity->GetBoundingVolume()->GetWorldCenter();
  if (!mvBodies.empty() && mvBodies[0]) return mvBodies[0]->GetWorldPosition();
  return m_mtxTransform.GetTranslation();
}

void iGameEntity::RunScript(const kes::tString& asCommand) {
  if (mpInit) mpInit->RunScriptCommand(asCommand);
}

//---------------------------------------------------------------------------------------

namespace {
bool Contains(const std::vector<kes::iPhysicsBody*>& avBodies, kes::iPhysicsBody* apBody) {
  // Null is never found, even if the list has empty slots. Otherwise a player holding nothing
  // would seem to hold a body of this entity.
  return apBody && std::find(avBodies.begin(), avBodies.end(), apBody) != avBodies.end();
}
}  // namespace

void iGameEntity::HandBodyToPlayer(kes::iPhysicsBody* apBody, ePlayerState aState) {
  cPlayer* pPlayer = GetPlayer();
  if (pPlayer == nullptr) return;
  // The state reads the body and the reach as it is entered.
  pPlayer->mpInteractBody = apBody;
  pPlayer->msHoldEntity = msName;
  pPlayer->mfCurrentMaxInteractDist = mfMaxInteractDist;
  pPlayer->ChangeState(aState);
}

bool iGameEntity::IsBodyLoose(kes::iPhysicsBody* apBody) {
  if (apBody == nullptr) return false;
  // A stick area weighs what it catches at 0, so the mass alone would call it static.
  cGameStickArea* pStick = mpInit && mpInit->mpMapHandler ? mpInit->mpMapHandler->GetBodyStickArea(apBody) : nullptr;
  // Inside a stick area only the area's answer counts. A caught body of mass 0 is loose if the
  // area lets go of it, while the same body outside any area is fixed.
  if (pStick) return pStick->GetCanDeatch();
  return apBody->GetMass() != 0;
}

void iGameEntity::TakeBodyFromPlayer(const std::vector<kes::iPhysicsBody*>& avBodies) {
  cPlayer* pPlayer = GetPlayer();
  // Acts only if the player's current body is in the given list, so a caller may pass just the
  // bodies that are about to leave.
  if (pPlayer && Contains(avBodies, pPlayer->mpInteractBody)) pPlayer->LetGoOfLeavingBody();
}

void iGameEntity::ForgetAtPlayer() {
  cPlayer* pPlayer = GetPlayer();
  if (pPlayer == nullptr) return;
  pPlayer->RemoveCollideScriptWithChildEntity(this);

  // The picked body and the interact body are tested separately, because the player may look at
  // one body while handling another.
  if (Contains(mvBodies, pPlayer->GetPickedBody())) pPlayer->SetPickedBody(nullptr);
  if (Contains(mvBodies, pPlayer->mpInteractBody)) pPlayer->LetGoOfLeavingBody();
}

void iGameEntity::ShowSubTitle(const kes::tWString& asText, float afTime) {
  if (mpInit && mpInit->mpEffectHandler) mpInit->mpEffectHandler->GetSubTitle()->Add(asText, afTime, true);
}

kes::cVector3f iGameEntity::GetPlayerCameraPos() {
  cPlayer* pPlayer = GetPlayer();
  kes::cCamera3D* pCamera = pPlayer ? pPlayer->GetCamera() : nullptr;
  // The origin stands for "no player or no camera", and callers can't tell it from a real position
  // there.
  return pCamera ? pCamera->GetPosition() : kes::cVector3f(0, 0, 0);
}

//---------------------------------------------------------------------------------------

void iGameEntity::SetActive(bool abX) {
  // Repeating the present state does nothing, so OnSetActive runs only on a real change.
  if (mbActive == abX) return;
  mbActive = abX;

  // The player lets go before the bodies are disabled below, not of a body already switched off.
  if (!abX) TakeBodyFromPlayer(mvBodies);

  for (kes::iPhysicsBody* pBody : mvBodies) {
    if (pBody == nullptr) continue;
    pBody->SetEnabled(abX);
    pBody->SetActive(abX);
    pBody->SetTransformUpdated(true);
  }
  if (mpMeshEntity) {
    mpMeshEntity->SetVisible(abX);
    mpMeshEntity->SetActive(abX);
    // Shows the right pose at once instead of after the next animation step.
    if (abX) mpMeshEntity->UpdateLogic(0.01f);
  }
  if (mpCharBody) mpCharBody->SetActive(abX);
  for (kes::cMeshEntity* pMesh : mlstAttachedMeshEntities) {
    pMesh->SetVisible(abX);
    pMesh->SetActive(abX);
  }
  kes::cWorld3D* pWorld = GetCurrentWorld();
  for (const kes::cParticleSystemRef& ps : mvParticleSystems) {
    kes::cParticleSystem3D* pPS = ps.Get(pWorld);
    if (pPS == nullptr) continue;
    pPS->SetVisible(abX);
    pPS->SetActive(abX);
  }
  for (kes::iLight3D* pLight : mvLights) {
    if (pLight == nullptr) continue;
    pLight->SetVisible(abX);
    pLight->SetActive(abX);
  }
  for (kes::cBillboard* pBillboard : mvBillboards) {
    if (pBillboard == nullptr) continue;
    pBillboard->SetVisible(abX);
    pBillboard->SetActive(abX);
  }
  // Runs last, so an override finds the base objects already switched and mbActive already set.
  // Sound entities are not touched by this method.
  OnSetActive(abX);
}

void iGameEntity::SetHealth(float afX) {
  // Only the step from above zero to zero or below is a death: 10 to 0 calls OnDeath, 0 to -5 just
  // stores the value. Health is written before the call, so a nested SetHealth to zero can't
  // report the death twice.
  if (afX <= 0 && mfHealth > 0) {
    mfHealth = afX;
    OnDeath(0);
  } else {
    mfHealth = afX;
  }
}

//---------------------------------------------------------------------------------------

float iGameEntity::GetPickedDistance() {
  cPlayer* pPlayer = GetPlayer();
  // Without a player the distance is 0, which passes a reach test.
  return pPlayer ? pPlayer->GetPickedDist() : 0;
}

cPlayer* iGameEntity::GetPlayer() { return mpInit ? mpInit->mpPlayer : nullptr; }

void iGameEntity::SetPlayerCrossHair(eCrossHairState aState) {
  if (cPlayer* pPlayer = GetPlayer()) pPlayer->SetCrossHairState(aState);
}

void iGameEntity::PlayerPick() {
  // The look script has no distance limit, unlike the interact and examine scripts.
  if (HasScript(eGameEntityScriptType_PlayerLook)) RunScript(GetScriptCommand(eGameEntityScriptType_PlayerLook));
  OnPlayerPick();
}

void iGameEntity::PlayerInteract() {
  // The reach limits only the script. OnPlayerInteract is called at whatever distance, so an
  // override that cares about reach must test it itself, and the same holds for examining.
  if (GetPickedDistance() <= mfMaxInteractDist && HasScript(eGameEntityScriptType_PlayerInteract)) {
    RunScript(GetScriptCommand(eGameEntityScriptType_PlayerInteract));
  }
  OnPlayerInteract();
}

void iGameEntity::PlayerExamine() {
  if (GetPickedDistance() <= mfMaxExamineDist && HasScript(eGameEntityScriptType_PlayerExamine)) {
    RunScript(GetScriptCommand(eGameEntityScriptType_PlayerExamine));
  }
  OnPlayerExamine();
}

void iGameEntity::OnPlayerExamine() {
  // Tests the distance again because PlayerExamine calls this even when the body is out of reach.
  // An entity without a description shows no message and doesn't count as examined.
  if (mpInit == nullptr || GetPickedDistance() > mfMaxExamineDist || msDescription.empty()) return;
  cGameMessageHandler* pMessages = mpInit->mpGameMessageHandler;
  if (pMessages) pMessages->Add(msDescription);
  mbHasBeenExamined = true;
  if (mpInit->mpEffectHandler) {
    // Focused once where the body is now; following it would refocus as it moves.
    cEffect_DepthOfField* pDepthOfField = mpInit->mpEffectHandler->GetDepthOfField();
    cPlayer* pPlayer = GetPlayer();
    pDepthOfField->FocusOnBody(pPlayer ? pPlayer->GetPickedBody() : nullptr);
    pDepthOfField->SetFocusEntity("");
    pDepthOfField->SetActive(true, 1.2f);
  }
  // The end of the messages turns the depth of field off again.
  if (pMessages) pMessages->mbDepthOfField = true;
}

eCrossHairState iGameEntity::GetPickCrossHairState(kes::iPhysicsBody* apBody) {
  const float fDist = GetPickedDistance();
  const bool bInteractable = HasScript(eGameEntityScriptType_PlayerInteract) || mbHasInteraction;
  // A body a stick area holds at no mass and lets go counts as loose, as one with mass does.
  const bool bLoose = IsBodyLoose(apBody);
  // The order of the tests sets the priority. Take a loose, described body with reaches of 2 to
  // interact and 5 to examine: at 1.5 the result is Active, at 3 Examine, at 6 Invalid. Areas need
  // no loose body to become Active.
  if ((bLoose || mType == eGameEntityType_Area) && bInteractable && fDist <= mfMaxInteractDist) {
    return eCrossHairState_Active;
  }
  if ((HasScript(eGameEntityScriptType_PlayerExamine) || !msDescription.empty()) && fDist <= mfMaxExamineDist) {
    return eCrossHairState_Examine;
  }
  if (!bInteractable) return eCrossHairState_None;
  // Something can be done with this entity, but not from here or not with this body. A fixed body
  // without an interact script shows nothing instead.
  if (bLoose || HasScript(eGameEntityScriptType_PlayerInteract)) return eCrossHairState_Invalid;
  return eCrossHairState_None;
}

//---------------------------------------------------------------------------------------

kes::tString iGameEntity::GetScriptCommand(eGameEntityScriptType aType) {
  // Call only after HasScript has said yes, as an empty slot would be dereferenced. Function
  // "Open" on entity "door1" gives Open("door1").
  return mvCallbackScripts[aType]->msScriptFunc + "(\"" + msName + "\")";
}

bool iGameEntity::HasScript(eGameEntityScriptType aType) const {
  // The range tests must precede the lookup, since the end value would read past the array.
  return aType >= 0 && aType < eGameEntityScriptType_LastEnum && mvCallbackScripts[aType] != nullptr;
}

void iGameEntity::AddScript(eGameEntityScriptType aType, const kes::tString& asFunc) {
  if (aType < 0 || aType >= eGameEntityScriptType_LastEnum) return;
  // Each type has a single slot: adding a second script only replaces the function name in the
  // existing object.
  if (mvCallbackScripts[aType] == nullptr) {
    mvCallbackScripts[aType] = new cGameEntityScript();
    mvCallbackScripts[aType]->mlNum = aType;
  }
  mvCallbackScripts[aType]->msScriptFunc = asFunc;
}

void iGameEntity::RemoveScript(eGameEntityScriptType aType) {
  if (aType < 0 || aType >= eGameEntityScriptType_LastEnum) return;
  delete mvCallbackScripts[aType];
  // HasScript takes a non-null slot for a live script, so the pointer has to be cleared along with
  // the delete.
  mvCallbackScripts[aType] = nullptr;
}

void iGameEntity::Damage(float afDamage, int alStrength) {
  // The dead take no more damage, which keeps OnDeath from running again for later hits.
  if (mfHealth <= 0) return;
  if (mType == eGameEntityType_Enemy && mpInit && mpInit->mDifficulty == eGameDifficulty_Hard) afDamage *= 0.5f;
  if (alStrength >= 0) {
    // Each point of toughness above the strength takes off a quarter. Toughness 3 against strength
    // 1 leaves 0.5, and a gap of 4 or more leaves nothing. A strength above the toughness is
    // capped at 1, so it gives no bonus. A negative strength skips this scaling.
    const float fMul = 1.0f - 0.25f * static_cast<float>(mlToughness - alStrength);
    afDamage *= std::min(1.0f, std::max(0.0f, fMul));
  }
  // The sign is dropped, so a negative amount hurts too and can't heal. The handlers below receive
  // the scaled value with its sign.
  mfHealth -= std::fabs(afDamage);
  if (mfHealth <= 0) {
    OnDeath(afDamage);
  } else {
    OnDamage(afDamage);
  }
}

// Insert leaves an existing variable alone, so creating it a second time doesn't reset its value.
void iGameEntity::CreateVar(const kes::tString& asName, int alVal) { m_mapVars.insert({asName, alVal}); }

void iGameEntity::SetVar(const kes::tString& asName, int alVal) {
  auto it = m_mapVars.find(asName);
  // Variables must be created first. Setting an unknown one only logs a warning and doesn't add
  // it, so a misspelt name can't create a variable.
  if (it == m_mapVars.end()) {
    kes::Warning("Entity '%s' var '%s' not found!\n", msName.c_str(), asName.c_str());
    return;
  }
  it->second = alVal;
}

void iGameEntity::AddVar(const kes::tString& asName, int alVal) {
  auto it = m_mapVars.find(asName);
  if (it == m_mapVars.end()) {
    kes::Warning("Entity '%s' var '%s' not found!\n", msName.c_str(), asName.c_str());
    return;
  }
  it->second += alVal;
}

int iGameEntity::GetVar(const kes::tString& asName) {
  auto it = m_mapVars.find(asName);
  if (it == m_mapVars.end()) {
    kes::Warning("Entity '%s' var '%s' not found!\n", msName.c_str(), asName.c_str());
    // An unknown variable reads as 0, the same as one that holds 0; only the warning tells them
    // apart.
    return 0;
  }
  return it->second;
}

//---------------------------------------------------------------------------------------

bool iGameEntity::AttachMeshEntityToBone(kes::cMeshEntity* apMeshEntity, const kes::tString& asBone) {
  if (mpMeshEntity == nullptr || mpMeshEntity->GetMesh() == nullptr ||
      mpMeshEntity->GetMesh()->GetSkeleton() == nullptr) {
    kes::Error("Could not attach to skeleton. No skeleton found\n.");
    return false;
  }
  kes::cBoneState* pBone = mpMeshEntity->GetBoneStateFromName(asBone);
  if (pBone == nullptr) {
    kes::Error("Could not find bone '%s'\n", asBone.c_str());
    return false;
  }
  pBone->AddEntity(apMeshEntity);
  // From here on this entity owns the mesh and its destructor destroys it. On the false returns
  // above, the mesh is neither attached nor recorded and stays with the caller.
  mlstAttachedMeshEntities.push_back(apMeshEntity);
  return true;
}

// Loads the entity's model ahead of use and then, by recursion, the models of the entities its
// mesh refers to. A missing or unreadable file is logged and ends only that branch.
void iGameEntity::PreloadEntityModel(const kes::tString& asFile) {
  if (mpInit == nullptr || mpInit->mpGame == nullptr) return;
  kes::cResources* pResources = mpInit->mpGame->GetResources();
  // Callers may pass a name with another extension, because it is replaced: "crate.dae" is looked
  // up as "crate.ent".
  const kes::tString sFile = kes::cString::SetFileExt(asFile, "ent");
  const kes::tString sPath = pResources->GetFileSearcher()->GetFilePath(sFile);
  if (sPath.empty()) {
    kes::Error("Entity file '%s' was not found!\n", sFile.c_str());
    return;
  }
  TiXmlDocument doc;
  if (!doc.LoadFile(sPath.c_str())) {
    kes::Error("Couldn't load '%s'!\n", sPath.c_str());
    return;
  }
  TiXmlElement* pRoot = doc.RootElement();
  TiXmlElement* pGraphics = pRoot ? pRoot->FirstChildElement("GRAPHICS") : nullptr;
  if (pGraphics == nullptr) return;
  const kes::tString sModel = kes::cString::ToString(pGraphics->Attribute("ModelFile"), "");
  kes::cMesh* pMesh = pResources->GetMeshManager()->CreateMesh(sModel);
  if (pMesh == nullptr) return;
  // The mesh is kept so that the destructor can release it. The same mesh may be listed several
  // times, once for each CreateMesh call.
  mvPreloadedMeshes.push_back(pMesh);
  for (int i = 0; i < pMesh->GetReferenceNum(); ++i) PreloadEntityModel(pMesh->GetReference(i)->msFile);
}

void iGameEntity::SetUpTransMaterials() {
  if (mpMeshEntity == nullptr || mpInit == nullptr || mpInit->mpGame == nullptr) return;
  const int lNum = mpMeshEntity->GetSubMeshEntityNum();
  // Both lists are indexed by sub mesh, so they get full length with null entries first. A sub
  // mesh skipped below then keeps its slot and the later ones don't shift.
  mvNormalMaterials.assign(lNum, nullptr);
  mvTransMaterials.assign(lNum, nullptr);
  kes::cMaterialHandler* pHandler = mpInit->mpGame->GetGraphics()->GetMaterialHandler();
  for (int i = 0; i < lNum; ++i) {
    kes::cSubMeshEntity* pSub = mpMeshEntity->GetSubMeshEntity(i);
    kes::iMaterial* pMaterial = pSub->GetMaterial();
    // Remembers the custom material, not the one in use, so that switching back restores exactly
    // the earlier override, including none at all.
    mvNormalMaterials[i] = pSub->GetCustomMaterial();
    if (pMaterial == nullptr) continue;
    kes::iTexture* pDiffuse = pMaterial->GetTexture(kes::eMaterialTexture_Diffuse);
    if (pDiffuse == nullptr) {
      kes::Log("Sub mesh '%s' material '%s' does not have diffuse!\n", pSub->GetName().c_str(),
               pMaterial->GetName().c_str());
      continue;
    }
    kes::iMaterial* pTrans = pHandler->Create("Trans", "Modulative", kes::eMaterialPicture_Texture);
    if (pTrans == nullptr) continue;
    // The texture now serves two materials, so its user count is raised before the new one takes
    // it.
    pDiffuse->IncUserCount();
    pTrans->SetTexture(pDiffuse, kes::eMaterialTexture_Diffuse);
    mvTransMaterials[i] = pTrans;
  }
}

void iGameEntity::SetTransActive(bool abX) {
  if (mbTransActive == abX || mpMeshEntity == nullptr) return;
  mbTransActive = abX;
  // The lists are empty until SetUpTransMaterials has run, and the smaller count keeps the loop
  // inside both. A call before that flips the flag but changes no material.
  const int lNum = std::min(mpMeshEntity->GetSubMeshEntityNum(), static_cast<int>(mvTransMaterials.size()));
  for (int i = 0; i < lNum; ++i) {
    mpMeshEntity->GetSubMeshEntity(i)->SetCustomMaterial(abX ? mvTransMaterials[i] : mvNormalMaterials[i], false);
  }
}

//---------------------------------------------------------------------------------------

void iGameEntity::DimLights(float afMul) {
  // Only shortened: the save record takes a factor from 0 to 1.
  afMul = std::clamp(afMul, 0.0f, 1.0f);
  for (kes::iLight3D* pLight : mvLights) {
    if (pLight) pLight->SetFarAttenuation(pLight->GetFarAttenuation() * afMul);
  }
  // Keeps the product of all factors, so repeated calls add up: 0.5 twice leaves a reach of 8 at 2
  // and multiplies mfLightDim by 0.25.
  mfLightDim *= afMul;
}

void iGameEntity::DestroyLight(kes::iLight3D* apLight) {
  // The pointer leaves the list before the light is destroyed, so SetActive, DimLights and the
  // destructor can't meet a dead light.
  mvLights.erase(std::remove(mvLights.begin(), mvLights.end(), apLight), mvLights.end());
  if (kes::cWorld3D* pWorld = GetCurrentWorld()) pWorld->DestroyLight(apLight);
}

void iGameEntity::DestroyParticleSystem(kes::cParticleSystem3D* apPS) {
  // Null has to be turned away here: references to systems already gone also resolve to null and
  // would all match it.
  if (apPS == nullptr) return;
  kes::cWorld3D* pWorld = GetCurrentWorld();
  mvParticleSystems.erase(std::remove_if(mvParticleSystems.begin(), mvParticleSystems.end(),
                                         [&](const kes::cParticleSystemRef& ps) { return ps.Get(pWorld) == apPS; }),
                          mvParticleSystems.end());
  if (pWorld) pWorld->DestroyParticleSystem(apPS);
}

void iGameEntity::DestroyBillboard(kes::cBillboard* apBillboard) {
  // As with lights, the entry is dropped first so that later loops don't reach a destroyed
  // billboard.
  mvBillboards.erase(std::remove(mvBillboards.begin(), mvBillboards.end(), apBillboard), mvBillboards.end());
  if (kes::cWorld3D* pWorld = GetCurrentWorld()) pWorld->DestroyBillboard(apBillboard);
}

// Takes the sound out of the entity's list and destroys it in the current world; nothing is
// stored.
void iGameEntity::SetSoundEntity(kes::cSoundEntity* apSound) {
  mvSoundEntities.erase(std::remove(mvSoundEntities.begin(), mvSoundEntities.end(), apSound), mvSoundEntities.end());
  if (kes::cWorld3D* pWorld = GetCurrentWorld()) pWorld->DestroySoundEntity(apSound);
}

std::vector<kes::iPhysicsJoint*> iGameEntity::GetJoints() const {
  std::vector<kes::iPhysicsJoint*> vJoints;
  for (const cHeldJoint& held : mvJoints) {
    // Joints that no longer exist resolve to null and are left out, so the result can be shorter
    // than mvJoints and its indices need not match.
    if (kes::iPhysicsJoint* pJoint = held.mJoint) vJoints.push_back(pJoint);
  }
  return vJoints;
}

std::vector<kes::tString> iGameEntity::GetGoneJointNames() const {
  std::vector<kes::tString> vNames;
  for (const cHeldJoint& held : mvFileJoints) {
    // Looks only at mvFileJoints, whose entries stay after their joint is gone; the name kept
    // beside each reference is what can still be reported.
    if (held.mJoint.IsGone()) vNames.push_back(held.msName);
  }
  return vNames;
}

bool iGameEntity::MadeJoint(const kes::tString& asName) const {
  // Compares names only, so the answer stays true for a joint that has broken or been removed
  // since. Use GetGoneJointNames to tell those apart.
  return std::any_of(mvFileJoints.begin(), mvFileJoints.end(),
                     [&asName](const cHeldJoint& aHeld) { return aHeld.msName == asName; });
}
