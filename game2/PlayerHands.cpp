/*
 * Loads hud models, keeps them in a map by lower-case name and takes each through equipping, idle
 * and unequipping in one of the slots. SetCurrentModel only starts a movement; Update advances it
 * through UpdateSlot, turns the local pose into a world matrix before the camera and then sets the
 * model's ambient light. A swap takes two movements: the old model leaves first, and its
 * msNextModel names the one UpdateSlot equips afterwards. The slots merely point at models the map
 * owns, so emptying a slot removes the entities but keeps the model.
 */
#include "PlayerHands.h"

#include <tinyxml.h>

#include <algorithm>
#include <vector>

#include "HudModelFile.h"
#include "HudModel_Normal.h"
#include "HudModel_Throw.h"
#include "HudModel_WeaponMelee.h"
#include "Init.h"
#include "Player.h"
#include "PlayerHeadMove.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/Mesh.h"
#include "graphics/Renderer3D.h"
#include "math/Math.h"
#include "resources/FileSearcher.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {
/// Share of the head bob's offset the models follow, against it: they sway less than the view.
constexpr float kHeadBobMul = -0.1f;
/// Share of the light reaching a held model that lights it from every side: most of what a
/// surface facing the lamps would get, so that the model reads as lit as the room about it.
constexpr float kLightAroundMul = 0.75f;

// Both the map's keys and the names looked up pass through this, which is what makes names match
// in any letter case.
kes::tString Lower(const kes::tString& asName) { return kes::cString::ToLowerCase(asName); }
}  // namespace

cPlayerHands::cPlayerHands(cInit* apInit)
    : iUpdateable("FadeHandler"),
      mpInit(apInit),
      mpMeshManager(apInit->mpGame != nullptr ? apInit->mpGame->GetResources()->GetMeshManager() : nullptr) {}

cPlayerHands::~cPlayerHands() {
  for (auto& entry : m_mapHudModels) {
    // The mesh goes back to its manager while the model that points to it still exists.
    if (mpMeshManager != nullptr) mpMeshManager->Destroy(entry.second->mpMesh);
    delete entry.second;
  }
  m_mapHudModels.clear();
}

std::unique_ptr<iHudModel> cPlayerHands::ReadModel(const kes::tString& asText, const kes::tString& asFile) {
  // The document owns the element pRoot points to, so it has to live until LoadData has read from
  // it.
  TiXmlDocument doc;
  cHudModelFileData data;
  TiXmlElement* pRoot = nullptr;
  if (!ReadHudModelFile(doc, asText, asFile, data, &pRoot)) return nullptr;

  std::unique_ptr<iHudModel> pModel;
  if (data.mType == ePlayerHandType_WeaponMelee) {
    pModel = std::make_unique<cHudModel_WeaponMelee>(asFile);
  } else if (data.mType == ePlayerHandType_Throw) {
    pModel = std::make_unique<cHudModel_Throw>(asFile);
  } else {
    // Any type other than melee weapon or throw becomes a normal model.
    pModel = std::make_unique<cHudModel_Normal>();
  }
  pModel->msName = data.msName;
  pModel->msModelFile = data.msModelFile;
  pModel->mfEquipTime = data.mfEquipTime;
  pModel->mfUnequipTime = data.mfUnequipTime;
  pModel->mEquipPose = data.mEquipPose;
  pModel->mUnequipPose = data.mUnequipPose;
  pModel->msEquipSound = data.msEquipSound;
  pModel->msUnequipSound = data.msUnequipSound;
  // Runs last, so the class reads its own settings from the root element with the common fields
  // already filled in.
  pModel->LoadData(pRoot);
  return pModel;
}

bool cPlayerHands::AddModelFromFile(const kes::tString& asFile) {
  const kes::tString sFile = kes::cString::SetFileExt(asFile, "hud");
  kes::tString sPath;
  if (mpInit->mpGame != nullptr) sPath = mpInit->mpGame->GetResources()->GetFileSearcher()->GetFilePath(sFile);
  // The path is empty too when there is no game to search with.
  if (sPath.empty()) {
    kes::Error("Couldn't find '%s' in resource directories!\n", sFile.c_str());
    return false;
  }
  kes::tString sText, sReason;
  if (!kes::ReadWholeFile(sPath, sText, sReason)) {
    kes::Error("Couldn't load XML document '%s'\n", sPath.c_str());
    return false;
  }
  std::unique_ptr<iHudModel> pModel = ReadModel(sText, sPath);
  if (pModel == nullptr) return false;
  // Ownership passes here whatever the result: AddHudModel deletes a model it refuses.
  return AddHudModel(pModel.release());
}

bool cPlayerHands::AddHudModel(iHudModel* apModel) {
  // Held by a unique_ptr at once, so that each early return deletes the model; it is released only
  // into the map.
  std::unique_ptr<iHudModel> pModel(apModel);
  const kes::tString sName = Lower(pModel->msName);
  // Tested before the mesh is created, so a refused duplicate leaves no mesh to give back.
  if (m_mapHudModels.count(sName) != 0) {
    kes::Warning("Hud model '%s' is loaded already\n", pModel->msName.c_str());
    return false;
  }
  // Without a mesh manager a model gets in only if it already brings a mesh.
  if (mpMeshManager != nullptr) pModel->mpMesh = mpMeshManager->CreateMesh(pModel->msModelFile);
  if (pModel->mpMesh == nullptr) {
    kes::Error("Couldn't load mesh '%s' of hud model '%s'\n", pModel->msModelFile.c_str(), pModel->msName.c_str());
    return false;
  }
  pModel->mpInit = mpInit;
  m_mapHudModels[sName] = pModel.release();
  return true;
}

iHudModel* cPlayerHands::GetModel(const kes::tString& asName) {
  auto it = m_mapHudModels.find(Lower(asName));
  return it != m_mapHudModels.end() ? it->second : nullptr;
}

iHudModel* cPlayerHands::GetCurrentModel(int alNum) const {
  // A slot number out of range reads as an empty slot, which IsUnequipping relies on as well.
  return alNum >= 0 && alNum < kSlotNum ? mvCurrentHudModels[alNum] : nullptr;
}

bool cPlayerHands::IsUnequipping(int alNum) const {
  iHudModel* pModel = GetCurrentModel(alNum);
  return pModel != nullptr && pModel->mState == eHudModelState_Unequipping;
}

// mfTime runs from 0 to 1 within either movement. A model put away at 0.3 of its equipping goes on
// at 1 - 0.3 = 0.7 of its unequipping, where the mix of the two poses is the same. A resting model
// has mfTime 1, so its unequipping starts at 0.
void cPlayerHands::SetCurrentModel(int alNum, const kes::tString& asName) {
  if (alNum < 0 || alNum >= kSlotNum) return;
  // A reference to the slot itself: assigning pCurrent below fills the slot.
  iHudModel*& pCurrent = mvCurrentHudModels[alNum];
  const kes::tString sName = Lower(asName);

  // A model already at rest in the slot stays as it is, without another movement.
  if (pCurrent != nullptr && Lower(pCurrent->msName) == sName && pCurrent->mState == eHudModelState_Idle) return;

  // Reversing the progress lets a model that turns back half-way go on from the pose it reached.
  if (sName.empty()) {
    if (pCurrent == nullptr) return;
    if (pCurrent->mState != eHudModelState_Unequipping) {
      pCurrent->UnequipEffect();
      pCurrent->mState = eHudModelState_Unequipping;
      pCurrent->mfTime = 1 - pCurrent->mfTime;
    }
    // Drops a swap asked for earlier, so the slot stays empty once the movement ends.
    pCurrent->msNextModel = "";
    return;
  }

  iHudModel* pModel = GetModel(sName);
  // Checked before the slot is touched, so an unknown name leaves the held model where it is.
  if (pModel == nullptr) {
    kes::Log(" Couldn't find hud model '%s'!\n", asName.c_str());
    return;
  }

  if (pCurrent == nullptr) {
    // Entities are created when a model enters an empty slot and destroyed when UpdateSlot or
    // Reset takes it out.
    pModel->LoadEntities();
    pModel->EquipEffect(true);
    pModel->mfTime = 0;
    pModel->mState = eHudModelState_Equipping;
    pCurrent = pModel;
  } else if (pCurrent == pModel) {
    pModel->EquipEffect(false);
    pModel->mState = eHudModelState_Equipping;
    pModel->mfTime = 1 - pModel->mfTime;
    pModel->msNextModel = asName;
  } else {
    if (pCurrent->mState != eHudModelState_Unequipping) {
      pCurrent->UnequipEffect();
      pCurrent->mState = eHudModelState_Unequipping;
      pCurrent->mfTime = 1 - pCurrent->mfTime;
    }
    // The newcomer waits by name only. If A is being put away for B and C is asked for, C replaces
    // B and A's movement simply goes on.
    pCurrent->msNextModel = asName;
  }
}

// The slot must hold a model. The pose comes from the progress before this step is added, and the
// progress is a share of the whole movement: with an equip time of 0.5 s, a step of 0.02 s adds
// 0.04, so equipping takes about 25 steps.
bool cPlayerHands::UpdateSlot(int alNum, float afTimeStep, kes::cMatrixf& a_mtxLocal) {
  iHudModel* pModel = mvCurrentHudModels[alNum];
  const float fT = std::min(1.0f, std::max(0.0f, pModel->mfTime));
  switch (pModel->mState) {
    case eHudModelState_Equipping:
      a_mtxLocal = InterpolatePosesToMatrix(fT, pModel->mUnequipPose, pModel->mEquipPose);
      // A time of 0 or less ends the movement at once instead of dividing by it.
      pModel->mfTime = pModel->mfEquipTime > 0 ? pModel->mfTime + afTimeStep / pModel->mfEquipTime : 1;
      if (pModel->mfTime >= 1) {
        pModel->mState = eHudModelState_Idle;
        // Resting at exactly 1 is what lets a later 1 - mfTime start the unequipping at 0.
        pModel->mfTime = 1;
      }
      return true;
    case eHudModelState_Unequipping:
      a_mtxLocal = InterpolatePosesToMatrix(fT, pModel->mEquipPose, pModel->mUnequipPose);
      pModel->mfTime = pModel->mfUnequipTime > 0 ? pModel->mfTime + afTimeStep / pModel->mfUnequipTime : 1;
      if (pModel->mfTime < 1) return true;
      pModel->mState = eHudModelState_Idle;
      pModel->mfTime = 0;
      pModel->DestroyEntities();
      // The slot has to be empty before SetCurrentModel is called below, so that the next model
      // takes the branch that loads its entities and starts at 0.
      mvCurrentHudModels[alNum] = nullptr;
      if (!pModel->msNextModel.empty()) {
        // Copied because the field is cleared before the name is used.
        const kes::tString sNext = pModel->msNextModel;
        pModel->msNextModel = "";
        SetCurrentModel(alNum, sNext);
      }
      pModel->mfTime = 0;
      pModel->ResetExtraData();
      // No matrix was made in this step; a model just equipped from msNextModel is first placed in
      // the next update.
      return false;
    case eHudModelState_Idle:
      // A model without a pose of its own for this step rests in its equip pose.
      if (!pModel->UpdatePoseMatrix(a_mtxLocal, afTimeStep)) a_mtxLocal = pModel->mEquipPose.ToMatrix();
      return true;
  }
  return false;
}

void cPlayerHands::Update(float afTimeStep) {
  cPlayer* pPlayer = mpInit->mpPlayer;
  kes::cCamera3D* pCamera = pPlayer != nullptr ? pPlayer->GetCamera() : nullptr;
  if (pCamera == nullptr) return;

  // Adding before averaging keeps the list from being empty at the division. With 16 entries, a
  // sudden turn of 0.16 shows as 0.01 in the first step and in full after 16, so the models trail
  // the view.
  mlstRotations.push_back(kes::cVector3f(pCamera->GetPitch(), pCamera->GetYaw(), 0));
  if (static_cast<int>(mlstRotations.size()) > mlMaxRotations) mlstRotations.pop_front();
  kes::cVector3f vSum(0, 0, 0);
  for (const kes::cVector3f& vRot : mlstRotations) vSum += vRot;
  mvSmoothRotation = vSum / static_cast<float>(mlstRotations.size());

  const kes::cVector3f vRight = pCamera->GetRight();
  const kes::cVector3f vUp = pCamera->GetUp();
  const kes::cVector3f vForward = pCamera->GetForward();
  const float fHeadBob = pPlayer->GetHeadMove() != nullptr ? pPlayer->GetHeadMove()->GetPos() : 0;
  // Only the orientation is smoothed. The position below uses the camera's present axes, so a
  // model keeps its place in the view while it turns late.
  const kes::cMatrixf mtxSmooth = kes::cMath::MatrixRotate(mvSmoothRotation, kes::eEulerRotationOrder_XYZ);

  for (int i = 0; i < mlCurrentModelNum; ++i) {
    if (mvCurrentHudModels[i] == nullptr) continue;
    kes::cMatrixf mtxLocal;
    if (!UpdateSlot(i, afTimeStep, mtxLocal)) continue;
    // Read after UpdateSlot, which may have changed what the slot holds.
    iHudModel* pModel = mvCurrentHudModels[i];
    // The movement above goes on even for a model without an entity; there is just nothing to
    // place.
    if (pModel->mpEntity == nullptr) continue;

    const kes::cVector3f vLocal = mtxLocal.GetTranslation();
    kes::cMatrixf mtxWorld = kes::cMath::MatrixMul(mtxSmooth, mtxLocal.GetRotation());
    // The local translation is laid out along the camera's right, up and forward axes. The bob
    // works against it in world height: a head offset of 0.05 lowers the model by 0.005.
    mtxWorld.SetTranslation(pCamera->GetPosition() + vRight * vLocal.x + vUp * vLocal.y + vForward * vLocal.z +
                            kes::cVector3f(0, kHeadBobMul * fHeadBob, 0));
    pModel->mpEntity->SetMatrix(mtxWorld);
  }
  // Waits until the slots are placed, because LightAround measures from the model's position. A
  // model that entered its slot in this step is lit here too.
  for (iHudModel* pModel : mvCurrentHudModels)
    if (pModel != nullptr && pModel->mpEntity != nullptr)
      pModel->mpEntity->SetOwnAmbient(true, LightAround(pModel->mpEntity));
}

// The models are seen from the player's side, which the lamps before him leave unlit: under the
// maps' black ambient they would show black in a lit room. So the light that reaches a model
// lights it from every side too, as the room about would throw it back: each light that lights
// it, by its colour and its falloff at the model, on top of the map's ambient. The hands' own
// lights are by the models and reach them whichever way they shine.
kes::cColor cPlayerHands::LightAround(kes::cMeshEntity* apEntity) const {
  kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
  kes::cColor ambient = mpInit->mpGame->GetGraphics()->GetRenderer3D()->GetAmbientColor();
  // The sector's ambient scales the renderer's instead of adding to it.
  if (kes::cSector* pSector = apEntity->GetCurrentSector()) ambient = ambient * pSector->GetAmbientColor();
  if (pWorld == nullptr) return ambient;

  // Lights of both slots are gathered, so the light in one hand also counts for the item in the
  // other without the sector and reach tests.
  std::vector<kes::iLight3D*> vOwn;
  for (iHudModel* pModel : mvCurrentHudModels)
    if (pModel != nullptr) vOwn.insert(vOwn.end(), pModel->mvLights.begin(), pModel->mvLights.end());
  const kes::cVector3f vCenter = apEntity->GetBoundingVolume()->GetWorldCenter();
  kes::cColor sum(0, 0, 0, 0);
  kes::cLight3DListIterator it = pWorld->GetLightIterator();
  while (it.HasNext()) {
    kes::iLight3D* pLight = it.Next();
    // A light without reach is left out here because the falloff below divides by it.
    if (!pLight->IsActive() || !pLight->IsVisible() || pLight->GetFarAttenuation() <= 0) continue;
    if (std::find(vOwn.begin(), vOwn.end(), pLight) == vOwn.end()) {
      // The test the light passes make: the light's sector, and its reach and its cone.
      if (pLight->GetOnlyAffectInSector() && !apEntity->IsInSector(pLight->GetCurrentSector())) continue;
      if (!pLight->CheckObjectIntersection(apEntity)) continue;
    }
    const float fDist = (pLight->GetWorldPosition() - vCenter).Length();
    // Linear falloff, 0 at the reach and beyond. A white light with reach 10 at distance 4 gives
    // 0.6, of which 0.6 * 0.75 = 0.45 goes on top of the ambient.
    sum = sum + pLight->GetDiffuseColor() * std::max(0.0f, 1 - fDist / pLight->GetFarAttenuation());
  }
  return kes::cColor(std::min(1.0f, ambient.r + sum.r * kLightAroundMul),
                     std::min(1.0f, ambient.g + sum.g * kLightAroundMul),
                     std::min(1.0f, ambient.b + sum.b * kLightAroundMul), 1);
}

void cPlayerHands::Reset() {
  for (iHudModel*& pModel : mvCurrentHudModels) {
    if (pModel == nullptr) continue;
    pModel->DestroyEntities();
    pModel = nullptr;
  }
  // Covers every registered model, not just those that were in a slot; they all stay loaded.
  for (auto& entry : m_mapHudModels) entry.second->Reset();
}

void cPlayerHands::OnWorldExit() {
  // The slot pointers stay, so that OnWorldLoad knows which models need entities again.
  for (iHudModel* pModel : mvCurrentHudModels)
    if (pModel != nullptr) pModel->DestroyEntities();
}

void cPlayerHands::OnWorldLoad() {
  // Rotations from the old world would pull the mean for up to 16 steps; with an empty list the
  // first update takes the camera's rotation as it is.
  mlstRotations.clear();
  for (iHudModel* pModel : mvCurrentHudModels)
    if (pModel != nullptr) pModel->LoadEntities();
}
